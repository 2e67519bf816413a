#include "platform/crypt/Pbkdf2.h"

#include "tests/support/ResultAsserts.h"

#include <gtest/gtest.h>

using namespace tt::crypt;

// Known answers from `openssl kdf -keylen 32 -kdfopt digest:SHA256 -kdfopt pass:P
// -kdfopt salt:S -kdfopt iter:N PBKDF2`.
TEST(Pbkdf2Test, KnownAnswersAndTheConstantTimeCompare)
{
    struct Case
    {
        const char* password;
        const char* salt;
        int iterations;
        QByteArray expected;
    };
    const Case cases[] = {
        {"SECRET", "0123456789abcdef", 1000,
         QByteArray::fromHex("C0328B2422C81991061224234BE914F39C436E29DD3B75706FDFA2833F74B71A")},
        {"password", "salt", 2,
         QByteArray::fromHex("AE4D0C95AF6B46D32D0ADFF928F06DD02A303F8EF3C251DFD6E2D85A95474C43")},
    };
    for (const Case& c : cases) {
        auto key = pbkdf2Sha256(c.password, c.salt, c.iterations);
        ASSERT_OK(key);
        EXPECT_EQ(*key, c.expected) << c.password;
    }
    EXPECT_FALSE(pbkdf2Sha256("x", "y", 0));
    EXPECT_TRUE(constantTimeEqual("abc", "abc"));
    EXPECT_FALSE(constantTimeEqual("abc", "abd"));
    EXPECT_FALSE(constantTimeEqual("abc", "ab"));
    EXPECT_TRUE(constantTimeEqual("", ""));
}

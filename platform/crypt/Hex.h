#pragma once

#include "platform/core/Error.h"

#include <QByteArray>
#include <QByteArrayView>

namespace tt::crypt {

// Two upper-case hexadecimal digits per byte, nothing else.
QByteArray toHex(QByteArrayView bytes);

// Reads hexadecimal text in either letter case. ASCII white space (blank, tab, CR, LF) between
// digits is skipped, so a text that another tool wrapped into lines still reads; any other
// character, or an odd number of digits, is an error.
Result<QByteArray> fromHex(QByteArrayView text);

// The same reading over a text that arrives in pieces: a digit left over at the end of one
// piece pairs with the first digit of the next.
class HexDecoder
{
public:
    Result<QByteArray> feed(QByteArrayView text);
    // Fails when a lone digit is left over.
    Status finish() const;

private:
    int m_pending = -1; // value of a leftover high digit, -1 when none
    qint64 m_position = 0;
};

} // namespace tt::crypt

#pragma once

#include <QString>

#include <tl/expected.hpp>

namespace tt {

// An error as a value: what failed, where, and the number the error protocol routes on.
struct Error
{
    int number = 0;
    QString message;
    QString method;
    int line = 0;

    static Error make(QString text, int errorNumber = 0)
    {
        return Error{errorNumber, std::move(text), {}, 0};
    }
};

template <typename T> using Result = tl::expected<T, Error>;

// A step that yields nothing but may fail.
using Status = tl::expected<void, Error>;

inline tl::unexpected<Error> fail(QString text, int errorNumber = 0)
{
    return tl::unexpected<Error>(Error::make(std::move(text), errorNumber));
}

} // namespace tt

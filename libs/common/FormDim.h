#pragma once

#include "libs/common/FormGeometry.h"
#include "platform/core/Error.h"

#include <QString>

#include <optional>

namespace tt::fw {

// The window geometry table: a free table "FormDim" in the program folder, one row per user
// id and window name.
inline constexpr int kFormDimUserIdWidth = 4;
inline constexpr int kFormDimFormNameWidth = 128;
inline constexpr int kFormDimSVersionWidth = 8;

// The key of a window's row: the current user's id (empty, the four blanks of the table,
// without an application object) and the window's name in upper case, each cut to its field.
struct FormDimKey
{
    QString UserId;
    QString FormName;

    bool operator==(const FormDimKey&) const = default;
};
FormDimKey formDimKey(const QString& windowName);

// A window's version as the table keeps it.
QString formDimVersion(const QString& sVersion);

struct FormDimRow
{
    FormDimKey key;
    QString SVersion;
    FormGeometry geometry;
};

// Where the rows live. Each call opens the table (creating it when missing) and closes it
// again, as the window does around each restore and save.
class FormDimStore
{
public:
    virtual ~FormDimStore() = default;
    // The row with the whole key, or none.
    [[nodiscard]] virtual Result<std::optional<FormDimRow>> find(const FormDimKey& key) = 0;
    // Inserts the row, or overwrites every field of the row with its key.
    [[nodiscard]] virtual Status save(const FormDimRow& row) = 0;
};

} // namespace tt::fw

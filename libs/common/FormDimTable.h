#pragma once

#include "libs/common/FormDim.h"

#include <QString>

namespace tt::data {
struct TableSchema;
}

namespace tt::fw {

// The table FormDim as a free table in a folder (the program folder), created with its
// fields and its tag FormName (UserId, FormName) on first use. Each call opens it in a data
// session of its own and closes it again, so no window's session or selection is touched;
// a save of a row as this process found it, in a file that saw no write since, opens
// nothing.
class FormDimTable final : public FormDimStore
{
public:
    explicit FormDimTable(QString folder);

    // The table's file in the folder.
    QString path() const;
    static QString fileName() { return QStringLiteral("FormDim"); }
    static const data::TableSchema& schema();

    [[nodiscard]] Result<std::optional<FormDimRow>> find(const FormDimKey& key) override;
    // Looks for the row and writes it in one transaction, so that two windows saving at once
    // never leave two rows of one key.
    [[nodiscard]] Status save(const FormDimRow& row) override;

private:
    QString m_folder;
};

} // namespace tt::fw

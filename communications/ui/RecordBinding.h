#pragma once

#include "libs/common/ui/ql_textbox.h"
#include "platform/core/Error.h"

#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace tt::data {
class WorkArea;
}

namespace tt::fw {
class ql_label;
}

namespace tt::comm {

// A text box of the record pages: it selects its whole content when it receives focus.
class RecordTextBox : public fw::ql_textbox
{
    Q_OBJECT
public:
    using fw::ql_textbox::ql_textbox;

protected:
    void focusInEvent(QFocusEvent* e) override;
};

// The grid of the record pages' main column: a label on the left, its box beside it.
namespace recordGrid {
constexpr int kLabelX = 10;
constexpr int kLabelWidth = 115;
constexpr int kBoxX = 130;
constexpr int kRowHeight = 22;
constexpr int kRowStep = 25;

inline QRect labelAt(int y)
{
    return {kLabelX, y, kLabelWidth, kRowHeight};
}

inline QRect boxAt(int y, int width, int x = kBoxX)
{
    return {x, y, width, kRowHeight};
}
} // namespace recordGrid

// Parts of the record pages, named and placed at their designed geometry.
fw::ql_label* addLabel(QWidget* parent, const QString& text, const QRect& at);
fw::ql_label* addHeading(QWidget* parent, const QString& text, const QRect& at);
RecordTextBox* addTextBox(QWidget* parent, const QString& name, const QRect& at,
                          const QString& statusTip = {});

// Binds the controls of one record page to the fields of the current row of a buffered work
// area. refresh() shows the row; a change the user makes first runs the window's change
// handler and then writes the value into the row's buffer, where the window's Save commits
// it and Revert discards it. A write that fails goes to the error protocol of the window
// holding the page.
class RecordBinder
{
public:
    enum class Entry { AsTyped, Upper };

    RecordBinder(QWidget* page, data::WorkArea& area, std::function<void()> onUserChange);

    // A text box of a character field: at most maxLength characters (0: the field's width).
    void bindText(QLineEdit* box, const QString& field, Entry entry, int maxLength = 0);
    // A box with an input mask of "#" places and literal dashes, which are stored.
    void bindMasked(QLineEdit* box, const QString& field, const QString& mask);
    // A password box: the plain text behind "*", stored protected.
    void bindPassword(QLineEdit* box, const QString& field, int maxLength);
    void bindCheck(QCheckBox* box, const QString& field);
    // A drop-down list whose items carry the stored text as their data.
    void bindCode(QComboBox* combo, const QString& field);
    // A drop-down list whose position (1, 2 ...) is the stored number.
    void bindPosition(QComboBox* combo, const QString& field);

    // The user set the box's text by other means (a folder picker): as if typed.
    void userSetText(QLineEdit* box, const QString& text);

    // Shows the current row in every bound control.
    void refresh();

private:
    void changed(const QString& method, const std::function<Status()>& write);

    QWidget* m_page;
    data::WorkArea& m_area;
    std::function<void()> m_onUserChange;
    std::vector<std::function<void()>> m_refreshers;
    QHash<QLineEdit*, std::function<void()>> m_textWriters;
};

enum class AddressLines { One, Two };

// The rows both record pages open with, from y down: txtName (mandatory and edited first,
// bound to nameField), txtAddress1, txtAddress2 when there are two lines, txtCity with
// cboState (the stateCodes), txtZip with txtPhone; text in upper case. Returns the y of the
// row below them.
int addAddressRows(QWidget* page, RecordBinder& binder, int y, const QString& nameField, AddressLines lines,
                   const QStringList& stateCodes);

} // namespace tt::comm

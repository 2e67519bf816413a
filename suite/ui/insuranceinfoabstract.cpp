/*
 * Builds a label and a text box for each defined field of a payor that fits the band, and carries
 * values between the boxes and one packed field. The values live in a map keyed by trimmed field
 * name, each held at its field's full length. createdataobjects has to run first: loading,
 * blanking and storing return at once while the first slot has no box. Loading goes from the
 * packed field to the map to the boxes, and storing takes the same road back.
 */
#include "suite/ui/insuranceinfoabstract.h"

#include "libs/common/ui/UpperCaseValidator.h"
#include "libs/common/ui/base_form.h"
#include "libs/common/ui/ql_form.h"
#include "suite/AbstractFieldData.h"
#include "suite/ui/abstractlabel.h"
#include "suite/ui/abstracttextbox.h"

#include <QPalette>

namespace tt::suite {

namespace {

// "r,g,b" as three numbers 0..255; none for anything else.
std::optional<QColor> colourOf(const QString& text)
{
    // "255, 0, 16" gives 255, 0 and 16, as each part is trimmed; "1,2" fails on the count and
    // "1,2,300" on the range.
    const QStringList parts = text.split(u',');
    if (parts.size() != 3)
        return std::nullopt;
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        rgb[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || rgb[i] < 0 || rgb[i] > 255)
            return std::nullopt;
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

QString padded(const QString& value, int length)
{
    // The last argument also cuts, so the result is exactly the given length: at length 4, "AB"
    // becomes "AB" and two blanks, and "ABCDE" becomes "ABCD".
    return value.leftJustified(length, u' ', true);
}

} // namespace

insuranceinfoabstract::insuranceinfoabstract(QWidget* parent) : FoundationWrapper<QWidget>(parent)
{
    setObjectName(QStringLiteral("insuranceinfoabstract"));
    resize(0, 0);
    aLabelObjects.resize(1);
    aDataObjects.resize(1);
}

bool insuranceinfoabstract::Init()
{
    // x() and y() are relative to the parent, which is also the container the controls are put in,
    // so the band and the controls share one coordinate system.
    nTop = y();
    nLeft = x();
    return FoundationWrapper<QWidget>::Init();
}

void insuranceinfoabstract::createdataobjects()
{
    // The old controls go before the arrays are refilled; otherwise the arrays would lose them
    // while they stayed visible in the container.
    destroydataobjects();
    fw::base_form* form = fw::base_form::formOf(this);
    QWidget* container = parentWidget();
    if (!form || !container)
        return;
    auto rows = runStep(QStringLiteral("createdataobjects"),
                        [&] { return payorFieldsOf(form->dataSession(), cPayorId); });
    // A failed read counts as a payor without fields: each array then keeps one null slot, which
    // makes built() false.
    m_fields = rows ? *rows : std::vector<AbstractField>{};
    aLabelObjects.assign(std::max<size_t>(m_fields.size(), 1), nullptr);
    aDataObjects.assign(std::max<size_t>(m_fields.size(), 1), {nullptr, 0});
    if (m_fields.empty())
        return;

    const PayorBand band{nTop, nLeft, nBottom, nRight, nColumns, nDataLeft, nFontSize};
    const std::vector<FieldPlacement> places = layoutFields(band, m_fields);
    const int height = lineStep(band) - 4;
    const std::optional<QColor> back = colourOf(cBackColor);
    const std::optional<QColor> fore = colourOf(cForeColor);
    auto* resizing = qobject_cast<fw::ql_form*>(form);

    for (size_t i = 0; i < m_fields.size(); ++i) {
        const AbstractField& f = m_fields[i];
        const QString name = f.cFieldName.trimmed();
        // Every field starts as blanks of its full length, so one that gets no box still has a
        // value to pack.
        m_values[name] = QString(f.nLength, u' ');
        aDataObjects[i].second = f.nLength;
        if (i >= places.size())
            continue; // beyond the band: the value is kept, no controls
        const FieldPlacement& at = places[i];
        const QString n = QString::number(i + 1);

        auto* label = new abstractlabel(container);
        label->setObjectName(QStringLiteral("lbl") + objectName() + n);
        // The label ends 4 pixels before the data column: nDataLeft 144 gives a width of 140, and
        // anything up to 5 gives 1.
        label->setGeometry(at.labelLeft, at.labelTop, std::max(nDataLeft - 4, 1), height);
        label->setText(f.cPrompt.trimmed());
        if (back || fore) {
            QPalette palette = label->palette();
            if (back) {
                palette.setColor(QPalette::Window, *back);
                // A label does not paint its own background by default, so the Window colour would
                // not show without this.
                label->setAutoFillBackground(true);
            }
            if (fore)
                palette.setColor(QPalette::WindowText, *fore);
            label->setPalette(palette);
        }
        label->show();
        aLabelObjects[i] = label;

        auto* box = new abstracttextbox(container);
        box->setObjectName(QStringLiteral("txt") + objectName() + n);
        box->setGeometry(at.boxLeft, at.boxTop, at.boxWidth, height);
        box->setMaxLength(f.nLength);
        if (!f.Format.trimmed().isEmpty()) {
            box->Format = f.Format.trimmed();
            if (box->Format.contains(u'!'))
                box->setValidator(new fw::UpperCaseValidator(box));
        }
        box->InputMask = f.InputMask.trimmed();
        box->cValidText = f.Valid.trimmed();
        box->StatusBarText = f.StatusBarText.trimmed();
        // Shown before textChanged is connected, so this first fill does not write back into the
        // map.
        box->showOnly(Value(m_values[name]));
        // Name and length are copied because f refers into m_fields, which the next
        // createdataobjects replaces. With this as context, Qt drops the connection if this object
        // goes before the box.
        connect(box, &QLineEdit::textChanged, this, [this, name, length = f.nLength](const QString& text) {
            m_values[name] = padded(text, length);
        });
        box->initialiseDataControl();
        box->markInitialised();
        label->markInitialised();
        box->show();
        aDataObjects[i].first = box;
        if (resizing) {
            resizing->RegisterResize(label);
            resizing->RegisterResize(box);
        }
    }
}

void insuranceinfoabstract::destroydataobjects()
{
    // A control the container has already deleted reads as null here, and deleting null does
    // nothing. The slots and their lengths stay; only the pointers are emptied, so built() is
    // false afterwards.
    for (auto& label : aLabelObjects)
        delete label.data();
    for (auto& [box, length] : aDataObjects)
        delete box.data();
    for (auto& label : aLabelObjects)
        label = nullptr;
    for (auto& slot : aDataObjects)
        slot.first = nullptr;
}

void insuranceinfoabstract::showValues()
{
    // Both sizes are tested because the arrays keep one slot even when there are no fields.
    for (size_t i = 0; i < aDataObjects.size() && i < m_fields.size(); ++i)
        if (abstracttextbox* box = aDataObjects[i].first)
            box->showOnly(Value(m_values.value(m_fields[i].cFieldName.trimmed())));
}

void insuranceinfoabstract::takeBoxValues()
{
    // A field without a box is passed over and keeps the value the map already has.
    for (size_t i = 0; i < aDataObjects.size() && i < m_fields.size(); ++i)
        if (abstracttextbox* box = aDataObjects[i].first)
            m_values[m_fields[i].cFieldName.trimmed()] = padded(box->text(), m_fields[i].nLength);
}

void insuranceinfoabstract::loaddataobjects()
{
    fw::base_form* form = fw::base_form::formOf(this);
    if (!built() || !form)
        return;
    auto packed = runStep(QStringLiteral("loaddataobjects"),
                          [&] { return readPackedField(form->dataSession(), cControlSource); });
    // After a failed read the map and the boxes stay as they were.
    if (!packed)
        return;
    // The texts are matched to the fields by position, so there must be one for each entry of
    // m_fields.
    const std::vector<QString> values = unpackFields(m_fields, *packed);
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_values[m_fields[i].cFieldName.trimmed()] = values[i];
    showValues();
}

void insuranceinfoabstract::initializedataobjects()
{
    if (!built())
        return;
    // Blanks the map and the boxes only; the packed field changes when updatecontrolsource runs.
    for (const AbstractField& f : m_fields)
        m_values[f.cFieldName.trimmed()] = QString(f.nLength, u' ');
    showValues();
}

void insuranceinfoabstract::updatecontrolsource()
{
    fw::base_form* form = fw::base_form::formOf(this);
    if (!built() || !form)
        return;
    // The boxes are read first so that the map is current before it is packed. The list below
    // follows the order of m_fields, since packFields is given texts without names.
    takeBoxValues();
    std::vector<QString> values;
    for (const AbstractField& f : m_fields)
        values.push_back(m_values.value(f.cFieldName.trimmed()));
    (void)runStep(QStringLiteral("updatecontrolsource"), [&] {
        return writePackedField(form->dataSession(), cControlSource, packFields(m_fields, values));
    });
}

} // namespace tt::suite

#pragma once

#include "libs/common/FoundationWrapper.h"
#include "suite/PayorFields.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

namespace tt::suite {

class abstractlabel;
class abstracttextbox;

// A payor's extra fields on a window: placed like a control (it shows nothing itself), it
// builds a label and a text box per AbstractDef row of cPayorId in columns inside its band
// of the container, and moves the values between the boxes and the packed field that
// cControlSource names ("alias.field" of the window's data session). Every defined field
// keeps its value here, by cFieldName, whether or not it got a box: loading fills them all
// and storing packs them all.
class insuranceinfoabstract : public fw::FoundationWrapper<QWidget>
{
    Q_OBJECT
public:
    explicit insuranceinfoabstract(QWidget* parent);

    int nTop = 1;
    int nLeft = 1;
    int nBottom = 0;
    int nRight = 0;
    int nColumns = 2;
    int nDataLeft = 144;
    int nFontSize = 9;
    QString cControlSource;
    QString cPayorId;
    QString cBackColor; // "r,g,b"; empty keeps the label's own colours
    QString cForeColor;

    std::vector<QPointer<abstractlabel>> aLabelObjects;
    std::vector<std::pair<QPointer<abstracttextbox>, int>> aDataObjects;

    // Takes the object's own top and left as the band's.
    bool Init() override;
    void createdataobjects();
    void destroydataobjects();
    void loaddataobjects();
    void initializedataobjects();
    void updatecontrolsource();

    // The value of a field by its name, as text of the field's length.
    QString value(const QString& fieldName) const { return m_values.value(fieldName.trimmed()); }
    const std::vector<AbstractField>& fields() const { return m_fields; }

private:
    bool built() const { return !aDataObjects.empty() && aDataObjects.front().first; }
    // The boxes' texts into the values of their fields.
    void takeBoxValues();
    void showValues();

    std::vector<AbstractField> m_fields;
    QMap<QString, QString> m_values;
};

} // namespace tt::suite

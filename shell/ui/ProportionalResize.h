#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>
#include <vector>

namespace tt::shell {

// The proportional resize of the tips window: RegisterControls records the designed size of
// a window or container and of each of its members (containers, page frames and pages
// first, in the same way); ResizeControls scales every member from its designed geometry
// by the ratio of the current to the designed size: tops and heights by the height ratio,
// lefts and widths by the width ratio, fonts by the smaller one. A font that would fall
// below one point counts as a failure: from then on fonts follow the previous ratios and
// the previous size is kept.
class ProportionalResize
{
public:
    void RegisterControls(QWidget* toObject);
    // True when nothing failed.
    bool ResizeControls(QWidget* toObject);

private:
    struct Row
    {
        QPointer<QWidget> member;
        int top = 0, left = 0, height = 0, width = 0;
        int fontSize = 0; // 0: none
    };
    struct Sizes
    {
        int originalHeight = 0, originalWidth = 0;
        int previousHeight = 0, previousWidth = 0;
        bool page = false;
        std::vector<Row> rows; // aControlSizes
    };
    struct Ratios
    {
        double h = 1, w = 1, ph = 1, pw = 1;
    };

    void registerObject(QWidget* object, bool page);
    bool resizeObject(QWidget* object, Ratios ratios, bool& failed);

    std::map<const QWidget*, Sizes> m_sizes;
};

} // namespace tt::shell

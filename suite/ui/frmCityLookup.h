#pragma once

#include "libs/common/ui/std_controls.h"
#include "libs/common/ui/std_lookup_form.h"

namespace tt::suite {

// Picks a city, state and ZIP combination from QLSCommon's Cities, searching by city, and
// deletes wrong combinations (Delete in the list). It works in its opener's data session,
// where it opens Cities under an alias of its own (kAlias) and closes only that, so the
// opener's tables keep their place. Returns the picked row as a record object, or null.
class frmCityLookup : public fw::std_lookup_form
{
    Q_OBJECT
public:
    static constexpr const char16_t* kAlias = u"CityLookupCities";

    explicit frmCityLookup(QString city = {});

    fw::std_label* lblDeleteHint = nullptr;

    // Asks, then deletes the current combination and searches again; nothing when the list
    // stands on no row.
    void DeleteCSZ();
    bool Init(std::optional<int> consoleId) override;

protected:
    bool Load() override;
    void createControls() override;
    void Destroy() override;
    data::WorkArea* selectedTable() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    data::WorkArea* cities() const;
    QString m_city;
};

} // namespace tt::suite

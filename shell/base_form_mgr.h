#pragma once

#include "platform/core/Value.h"
#include "programs/common/AppObject.h"
#include "shell/base_mgr.h"

#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

namespace tt::shell {

class base_app;

// The arguments text of LoadForm and LoadFormTo: a comma-separated list of literals (numbers,
// quoted texts, .T., .F., .NULL.); none for anything else. Nothing in it is ever run.
std::optional<std::vector<Value>> parseFormArguments(const QString& lcParms);

// The forms manager (oFormsMgr): the form ids, the windows accepted since the manager was
// made (held weakly: a window released elsewhere drops out), the parking places of minimised
// windows, and the windows opened by name.
class base_form_mgr : public base_gui_mgr, public FormsManager
{
    Q_OBJECT
public:
    explicit base_form_mgr(base_app& owner, QObject* parent = nullptr);
    ~base_form_mgr() override;

    struct MinPlace
    {
        int formId = 0;
        int top = 0;
        int left = 0;
        bool operator==(const MinPlace&) const = default;
    };

    int inFormId = 1;
    std::vector<QPointer<QObject>> oForms;
    std::vector<MinPlace> iaMinForms{MinPlace{}};

    bool Init() override;
    int GetFormId();
    int RegisterForm(QObject* window) override;
    void acceptForm(QObject* window, int formId) override;
    void refuseForm(int formId) override;
    bool CloseForm(int tnFormId) override;
    bool CloseConsoleForms(int tnConsoleId);
    bool CloseAllForms();
    QObject* GetReference(int lnFormId) const;
    // The form id of the window opened by name; 0 when it did not open or the arguments are
    // not literals; false without a name.
    Value LoadForm(const QString& lcFormName, std::optional<int> lnConsoleID = {},
                   const QString& lcParms = {});
    Value LoadFormTo(const QString& lcFormName, std::optional<int> lnConsoleID = {},
                     const QString& lcParms = {});
    int CreateForm(const QString& lcFormClassName);
    bool IsFormOpen() { return true; }
    bool HideForm() { return true; }
    void PlaceMin(QObject* window, int formId) override;
    void UnPlaceMin(int tnFormId) override;

private:
    // The windows still open, in registration order.
    std::vector<ManagedWindow*> openWindows() const;
    void release(ManagedWindow* window);

    base_app& m_owner;
};

} // namespace tt::shell

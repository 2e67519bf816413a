#pragma once

#include "shell/base_app.h"

#include <QDate>
#include <QString>

#include <vector>

namespace tt::suite {

// The suite's application classes: one object of one of them is a product's goApp. Each
// Init takes its arguments in the order its product passes them; false refuses the object.
class dental_app : public shell::base_app
{
    Q_OBJECT
public:
    explicit dental_app(QObject* parent = nullptr);

    // Data folder, version, practice id, user id (not used here). With fewer than two
    // arguments: the syntax message. Without a practice id the class default stays.
    bool Init(const std::vector<Value>& arguments);

    int inActivePracticeId() const override { return m_activePracticeId; }
    QString icAppType = QStringLiteral("DENTAL");
    int inCurrentAccountId = 0;
    int inCurrentEmployerId = 0;
    int inCurrentInsCoId = 0;
    int inCurrentPatientId = 0;
    int inCurrentSchoolId = 0;

protected:
    void setActivePracticeDefault(int id) { m_activePracticeId = id; }
    // The handed-over login: the user of that id (trimmed, exact) is logged in; an empty or
    // unknown id, or no security manager to log in with: "Unable to log user in!".
    bool handOverLogin(const Value& userId);
    static Value argument(const std::vector<Value>& arguments, size_t index);

private:
    int m_activePracticeId = 1;
};

// The practice product.
class tdd_app : public dental_app
{
    Q_OBJECT
public:
    explicit tdd_app(QObject* parent = nullptr);
    // Data folder, version, copyright, practice id, user id; nobody is logged in.
    bool Init(const std::vector<Value>& arguments);
    // Every minute: the eligibility scan, the e-prescription check and the date text, as
    // the switches say. A tick while the tasks still run is skipped.
    void SystemTasks() override;
    // "Friday - January 02, 2026", in English whatever the locale.
    static QString dateText(const QDate& date);

private:
    bool m_running = false;
};

// The billing product.
class tld_app : public dental_app
{
    Q_OBJECT
public:
    explicit tld_app(QObject* parent = nullptr);
    // Data folder, version, copyright, practice id, user id (not used); nobody is logged in.
    bool Init(const std::vector<Value>& arguments);
};

// The billing product's identity, logging the handed-over user in.
class qlms_app : public dental_app
{
    Q_OBJECT
public:
    explicit qlms_app(QObject* parent = nullptr);
    // Data folder, version, practice id, user id.
    bool Init(const std::vector<Value>& arguments);
};

// The billing product's practice edition: starts silently and logs the handed-over user in.
class tlp_app : public tld_app
{
    Q_OBJECT
public:
    explicit tlp_app(QObject* parent = nullptr);
    bool Init(const std::vector<Value>& arguments);
    void DisplaySplash(const QString& lcSplash, bool llShow,
                       const std::optional<QString>& lcMessage = {}) override;
};

// The billing product's CMS edition: as the practice edition, with its own menu and toolbar.
class tlcms_app : public tld_app
{
    Q_OBJECT
public:
    explicit tlcms_app(QObject* parent = nullptr);
    bool Init(const std::vector<Value>& arguments);
    void DisplaySplash(const QString& lcSplash, bool llShow,
                       const std::optional<QString>& lcMessage = {}) override;
};

class system_console : public shell::base_app
{
    Q_OBJECT
public:
    using base_app::base_app;
};

// The practice product's system console: base_app's start-up with data folder and version.
class tdd_system_console : public system_console
{
    Q_OBJECT
public:
    explicit tdd_system_console(QObject* parent = nullptr);
    QString icAppType = QStringLiteral("DENTAL");
};

// The maker's copyright line of the classes that keep a fixed one.
QString suiteCopyright();

} // namespace tt::suite

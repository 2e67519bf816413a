#pragma once

#include <QString>

namespace tt {

// What the lower layers may ask of a suite product's application object. The transporter
// runs without one: goApp() is then null and every caller takes its stand-alone path.
class ApplicationObject
{
public:
    virtual ~ApplicationObject() = default;
    virtual QString icAppName() const = 0;
    virtual QString icSystemName() const = 0;
    // The current user's id (oUser.UserId); empty when nobody is logged in.
    virtual QString currentUserId() const = 0;
};

// The global error handler of a suite product, when one is installed.
class ErrorHandlerObject
{
public:
    virtual ~ErrorHandlerObject() = default;
};

ApplicationObject* goApp();
void setApplicationObject(ApplicationObject* app);

ErrorHandlerObject* goErrorHandler();
void setErrorHandlerObject(ErrorHandlerObject* handler);

} // namespace tt

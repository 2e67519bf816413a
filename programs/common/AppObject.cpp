#include "programs/common/AppObject.h"

namespace tt {

namespace {
ApplicationObject* g_app = nullptr;
ErrorHandlerObject* g_errorHandler = nullptr;
} // namespace

ApplicationObject* goApp()
{
    return g_app;
}

void setApplicationObject(ApplicationObject* app)
{
    g_app = app;
}

ErrorHandlerObject* goErrorHandler()
{
    return g_errorHandler;
}

void setErrorHandlerObject(ErrorHandlerObject* handler)
{
    g_errorHandler = handler;
}

} // namespace tt

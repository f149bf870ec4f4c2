// Environment variables in tests: setenv and unsetenv on POSIX systems,
// _putenv_s on Windows (an empty value there removes the variable, so an
// empty value cannot be set: no test needs one).
#include "support/environment.h"

#include <cstdlib>

bool set_environment(const char *name, const char *value)
{
#ifdef _WIN32
    return _putenv_s(name, value ? value : "") == 0;
#else
    return value ? setenv(name, value, 1) == 0 : unsetenv(name) == 0;
#endif
}

scoped_environment::scoped_environment(const char *name, const char *value) : name_(name)
{
    const char *old = std::getenv(name);
    was_set_ = old != nullptr;
    if (old)
        old_ = old;
    set_environment(name, value);
}

scoped_environment::~scoped_environment() { set_environment(name_.c_str(), was_set_ ? old_.c_str() : nullptr); }

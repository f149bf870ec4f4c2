// One environment variable set (or unset) for a test and put back as it was
// afterwards, the same way on every system (setenv on POSIX, _putenv_s on
// Windows, which also changes what GetEnvironmentVariable sees).
#ifndef GLOWMITES_TESTS_SUPPORT_ENVIRONMENT_H
#define GLOWMITES_TESTS_SUPPORT_ENVIRONMENT_H

#include <string>

// Sets name to value (unsets it when value is null); false if the system
// refused.
bool set_environment(const char *name, const char *value);

// For the lifetime of the object, name holds value (null: name is unset).
class scoped_environment {
public:
    scoped_environment(const char *name, const char *value);
    ~scoped_environment();
    scoped_environment(const scoped_environment &) = delete;
    scoped_environment &operator=(const scoped_environment &) = delete;

private:
    std::string name_;
    std::string old_;
    bool was_set_;
};

#endif

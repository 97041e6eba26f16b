/*
 * Keeps the value each variable had before its first change and writes it back in the destructor,
 * as the environment is shared by the whole process and would otherwise reach later tests.
 */
#pragma once
#include <QByteArray>
#include <map>
#include <optional>

// Sets environment variables for one test and puts back what was there (or unsets) on exit.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (const auto& [name, old] : saved_) {
            if (old) qputenv(name.constData(), *old);
            else qunsetenv(name.constData());
        }
    }
    void set(const char* name, const QByteArray& value) {
        remember(name);
        qputenv(name, value);
    }
    void unset(const char* name) {
        remember(name);
        qunsetenv(name);
    }

private:
    void remember(const char* name) {
        // A second change must not save the value the test itself set.
        if (saved_.count(name)) return;
        // nullopt means unset, which differs from set but empty.
        saved_[name] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
    }
    std::map<QByteArray, std::optional<QByteArray>> saved_;
};

/*
 * Stores a variable's value just before its first change and writes it back in the destructor, so
 * the object must outlive the code that relies on the change.
 */
#pragma once
#include <QByteArray>
#include <map>
#include <optional>

// Sets or unsets environment variables for one test and puts back what was there.
class ScopedEnv {
public:
    ScopedEnv() = default;
    // A copy would restore the same variables a second time.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        for (const auto& [name, old] : saved_) {
            if (old) {
                qputenv(name.constData(), *old);
            } else {
                qunsetenv(name.constData());
            }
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
        // Only the first change is remembered: after two calls to set for one name, the value from
        // before both comes back.
        if (saved_.count(name)) return;
        // nullopt marks a variable that did not exist, so that the destructor unsets it instead of
        // leaving it empty.
        saved_[name] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
    }
    std::map<QByteArray, std::optional<QByteArray>> saved_;
};

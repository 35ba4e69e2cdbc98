#pragma once

#include <string>

// A plug-in's binary loaded by path the way hosts load one (dlopen, LoadLibrary), and
// unloaded when this goes. loaded() is false, and fault() says why, where it could
// not be.
class SharedLibrary {
public:
    explicit SharedLibrary(const std::string& path);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    const std::string& fault() const { return fault_; }
    // The exported function of that name, null where there is none.
    void* symbol(const char* name) const;

private:
    void* handle_;
    std::string fault_;
};

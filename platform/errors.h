#pragma once

#include "object.h"

#include <stdexcept>
#include <string>

// The errors our layer raises. Game code catches none of them: they travel
// up to the runtime's report of unhandled errors (see runtime.h).
class RuntimeException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A member of nothing was used: a control, a list, a sound that is missing.
class NilObjectException : public RuntimeException {
public:
    explicit NilObjectException(const std::string& what = "missing object")
        : RuntimeException("NilObjectException: " + what)
    {}
};

// An object was converted to a class it does not belong to.
class IllegalCastException : public RuntimeException {
public:
    explicit IllegalCastException(const std::string& what = "illegal class conversion")
        : RuntimeException("IllegalCastException: " + what)
    {}
};

// An index lies outside a list's bounds.
class OutOfBoundsException : public RuntimeException {
public:
    explicit OutOfBoundsException(const std::string& what = "index out of bounds")
        : RuntimeException("OutOfBoundsException: " + what)
    {}
};

// Raises the missing-object error when p is nothing; otherwise returns it.
template <class T>
T* Require(T* p, const char* what = "missing object")
{
    if (!p)
        throw NilObjectException(what);
    return p;
}

template <class T>
T* Require(const Ref<T>& p, const char* what = "missing object")
{
    return Require(p.get(), what);
}

// Converts with a test of the class: nothing stays nothing, an object of
// another class raises the failed-class-conversion error.
template <class To, class From>
To* Cast(From* p, const char* what = "illegal class conversion")
{
    if (!p)
        return nullptr;
    if (auto* to = dynamic_cast<To*>(p))
        return to;
    throw IllegalCastException(what);
}

// The same for a shared object: the result shares the object.
template <class To, class From>
Ref<To> Cast(const Ref<From>& p, const char* what = "illegal class conversion")
{
    Cast<To>(p.get(), what);
    return std::dynamic_pointer_cast<To>(p);
}

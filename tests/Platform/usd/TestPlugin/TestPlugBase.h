#pragma once

// The interface between the conformance tests and the plug-in library they
// build: the tests know only this header, the plug-in defines the type.

#include "pxr/base/tf/type.h"

#include <memory>
#include <string>

class TestPlugBase
{
public:
    virtual ~TestPlugBase() = default;
    virtual std::string GetGreeting() const = 0;
};

class TestPlugFactoryBase : public PXR_NS::TfType::FactoryBase
{
public:
    virtual std::unique_ptr<TestPlugBase> New() const = 0;
};

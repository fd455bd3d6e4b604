// A plug-in library for the plug registry's tests; loaded only through the
// registry.

#include "TestPlugBase.h"

#include "pxr/base/tf/registryManager.h"
#include "pxr/base/tf/type.h"

PXR_NAMESPACE_USING_DIRECTIVE

class TestPlugImpl final : public TestPlugBase
{
public:
    std::string GetGreeting() const override { return "hello from the plug-in"; }
};

namespace {

class TestPlugImplFactory final : public TestPlugFactoryBase
{
public:
    std::unique_ptr<TestPlugBase> New() const override
    {
        return std::make_unique<TestPlugImpl>();
    }
};

} // namespace

TF_REGISTRY_FUNCTION(TfType)
{
    TfType::Define<TestPlugImpl, TfType::Bases<TestPlugBase>>()
        .SetFactory<TestPlugImplFactory>();
}

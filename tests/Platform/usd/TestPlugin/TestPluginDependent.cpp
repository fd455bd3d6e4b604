// A second plug-in library for the plug registry's tests; its plugInfo
// entry names the first one's type as a dependency.

#include "TestPlugBase.h"

#include "pxr/base/tf/registryManager.h"
#include "pxr/base/tf/type.h"

PXR_NAMESPACE_USING_DIRECTIVE

class TestPlugDependent final : public TestPlugBase
{
public:
    std::string GetGreeting() const override { return "hello from the dependent plug-in"; }
};

namespace {

class TestPlugDependentFactory final : public TestPlugFactoryBase
{
public:
    std::unique_ptr<TestPlugBase> New() const override
    {
        return std::make_unique<TestPlugDependent>();
    }
};

} // namespace

TF_REGISTRY_FUNCTION(TfType)
{
    TfType::Define<TestPlugDependent, TfType::Bases<TestPlugBase>>()
        .SetFactory<TestPlugDependentFactory>();
}

/*
 * Registers a small shape hierarchy and an enum with the runtime type system, then checks lookups
 * by C++ type, name, alias and object. The tests never call the registry functions themselves; the
 * registry manager runs them, so the definitions are in place when a test asks for them. Types and
 * names stay registered for the whole process, so the tests share them.
 */
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/enum.h"
#include "pxr/base/tf/errorMark.h"
#include "pxr/base/tf/registryManager.h"
#include "pxr/base/tf/type.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

PXR_NAMESPACE_USING_DIRECTIVE

namespace {

class TestShape
{
public:
    virtual ~TestShape() = default;
    virtual std::string Name() const = 0;
};

class TestCircle final : public TestShape
{
public:
    std::string Name() const override { return "circle"; }
};

// The interface through which a caller gets a factory back without knowing the concrete class it
// makes. It derives from TfType::FactoryBase, which a factory stored with a type has to do.
class TestShapeFactoryBase : public TfType::FactoryBase
{
public:
    virtual std::unique_ptr<TestShape> New() const = 0;
};

template <class T>
class TestShapeFactory final : public TestShapeFactoryBase
{
public:
    std::unique_ptr<TestShape> New() const override
    {
        return std::make_unique<T>();
    }
};

// Its names are registered with TfEnum but it is not defined as a TfType, and the test for unknown
// types relies on that.
enum TestColour { TestRed, TestGreen };

} // namespace

TF_REGISTRY_FUNCTION(TfType)
{
    TfType::Define<TestShape>();
    // Bases are listed by hand, since C++ offers no way to discover them; the IsA checks depend on
    // this list.
    TfType::Define<TestCircle, TfType::Bases<TestShape>>()
        .SetFactory<TestShapeFactory<TestCircle>>();
}

TF_REGISTRY_FUNCTION(TfEnum)
{
    TF_ADD_ENUM_NAME(TestRed);
    // The second argument sets a display name only. The value is still looked up as "TestGreen".
    TF_ADD_ENUM_NAME(TestGreen, "Green");
}

TEST(TfTypeTest, RegistryFunctionDefinesTypesWithBasesAndFactories)
{
    const TfType shape = TfType::Find<TestShape>();
    const TfType circle = TfType::Find<TestCircle>();
    ASSERT_FALSE(shape.IsUnknown());
    ASSERT_FALSE(circle.IsUnknown());
    EXPECT_TRUE(circle.IsA(shape));
    EXPECT_TRUE(circle.IsA<TestShape>());
    EXPECT_FALSE(shape.IsA(circle));
    EXPECT_TRUE(shape.IsA(TfType::GetRoot()));
    EXPECT_EQ(circle.GetBaseTypes(), std::vector<TfType>{shape});

    std::set<TfType> derived;
    shape.GetAllDerivedTypes(&derived);
    EXPECT_EQ(derived.count(circle), 1u);

    EXPECT_EQ(TfType::FindByName(circle.GetTypeName()), circle);
    EXPECT_EQ(TfType::FindDerivedByName<TestShape>(circle.GetTypeName()),
              circle);

    auto *factory = circle.GetFactory<TestShapeFactoryBase>();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->New()->Name(), "circle");
    // No factory was set for the abstract type, so the result is null; a factory is not inherited
    // in either direction.
    EXPECT_EQ(shape.GetFactory<TestShapeFactoryBase>(), nullptr);

    TestCircle object;
    const TestShape &asShape = object;
    // The lookup uses the dynamic type of the object, so a reference to the base still finds the
    // circle. This needs the base to be polymorphic.
    EXPECT_EQ(TfType::Find(asShape), circle);
}

TEST(TfTypeTest, UnknownTypes)
{
    EXPECT_TRUE(TfType().IsUnknown());
    EXPECT_TRUE(TfType::FindByName("NoSuchTypeAnywhere").IsUnknown());
    EXPECT_TRUE(TfType::Find<TestColour>().IsUnknown());
    // An unknown type stands outside the hierarchy, so it is not even a child of the root.
    EXPECT_FALSE(TfType().IsA(TfType::GetRoot()));
    EXPECT_FALSE(TfType::GetRoot().IsA(TfType()));
}

TEST(TfTypeTest, DeclaredNamesGainBasesAndAliases)
{
    const TfType base = TfType::Declare("TestDeclaredBase");
    const TfType derived =
        TfType::Declare("TestDeclaredDerived", std::vector<TfType>{base});
    EXPECT_TRUE(derived.IsA(base));
    EXPECT_EQ(derived.GetTypeid(), typeid(void)); // declared, not defined
    // The alias belongs to the base given here, so it is looked up through that base.
    derived.AddAlias(base, "shortName");
    EXPECT_EQ(base.FindDerivedByName("shortName"), derived);
    EXPECT_EQ(base.GetAliases(derived), std::vector<std::string>{"shortName"});
}

TEST(TfTypeTest, DefiningTwiceIsACodingError)
{
    // Makes sure the registered definition exists, so that the Define below is really the second
    // one.
    ASSERT_FALSE(TfType::Find<TestCircle>().IsUnknown()); // defined above
    // Has to be in place before the second Define, so that the error is held here and can be
    // cleared.
    TfErrorMark mark;
    TfType::Define<TestCircle, TfType::Bases<TestShape>>();
    EXPECT_FALSE(mark.IsClean());
    mark.Clear();
}

TEST(TfEnumTest, NamesOfRegisteredValues)
{
    EXPECT_EQ(TfEnum::GetName(TestRed), "TestRed");
    EXPECT_EQ(TfEnum::GetName(TestGreen), "TestGreen");
    EXPECT_EQ(TfEnum::GetDisplayName(TestGreen), "Green");
    EXPECT_EQ(TfEnum::GetName(TF_DIAGNOSTIC_WARNING_TYPE),
              "TF_DIAGNOSTIC_WARNING_TYPE");
    bool found = false;
    EXPECT_EQ(TfEnum::GetValueFromName<TestColour>("TestGreen", &found),
              TestGreen);
    EXPECT_TRUE(found);
    // The flag is still true from the lookup above, so reading false afterwards shows that a miss
    // writes it too.
    TfEnum::GetValueFromName<TestColour>("Purple", &found);
    EXPECT_FALSE(found);

    const TfEnum red(TestRed);
    EXPECT_TRUE(red.IsA<TestColour>());
    EXPECT_TRUE(red == TestRed);
    EXPECT_FALSE(red == TF_DIAGNOSTIC_CODING_ERROR_TYPE); // same int, other type
}

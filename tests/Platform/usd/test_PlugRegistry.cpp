/*
 * Drives the plug registry through its life cycle: a plug-in is found by name, its types and
 * metadata are queried from its declaration, and its library is loaded when a factory is wanted or
 * Load is called. The first two tests share the process-wide registry, so the unloaded state has
 * to be checked before anything asks for a factory. The fixture-based tests write plugInfo files
 * into a temporary folder and register them by path, covering includes, repeated registration,
 * resource lookup and malformed input.
 */
#include "TestPlugBase.h"

#include "pxr/base/js/value.h"
#include "pxr/base/plug/plugin.h"
#include "pxr/base/plug/registry.h"
#include "pxr/base/tf/errorMark.h"
#include "pxr/base/tf/fileUtils.h"
#include "pxr/base/tf/registryManager.h"
#include "pxr/base/tf/type.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

PXR_NAMESPACE_USING_DIRECTIVE

TF_REGISTRY_FUNCTION(TfType)
{
    // Makes the C++ class known to TfType, so that Find<TestPlugBase> and the template queries
    // below meet the same type that the plug-ins name as a base in their plugInfo.
    TfType::Define<TestPlugBase>();
}

// One test, as the library can be loaded only once per process: what the
// registry knows before the load, then what the load brings.
TEST(PlugRegistryTest, DiscoversThePlugInAndLoadsItOnFirstUse)
{
    PlugRegistry &registry = PlugRegistry::GetInstance();
    const PlugPluginPtr plugin = registry.GetPluginWithName("UsdStandInTestPlugin");
    ASSERT_TRUE(plugin) << "PXR_PLUGINPATH_NAME must name the test plug-in's folder";
    // Has to come before the GetFactory call further down, which loads the library; a load cannot
    // be undone within the process.
    EXPECT_FALSE(plugin->IsLoaded());
    EXPECT_FALSE(plugin->IsResource());
    EXPECT_TRUE(TfIsFile(plugin->GetPath()));

    const TfType base = TfType::Find<TestPlugBase>();
    const TfType impl = PlugRegistry::FindTypeByName("TestPlugImpl");
    ASSERT_FALSE(impl.IsUnknown());
    EXPECT_TRUE(impl.IsA(base));
    std::set<TfType> derived;
    PlugRegistry::GetAllDerivedTypes<TestPlugBase>(&derived);
    EXPECT_EQ(derived.count(impl), 1u);
    EXPECT_EQ(registry.GetPluginForType(impl), plugin);
    EXPECT_TRUE(plugin->DeclaresType(impl));
    // With true as second argument the question becomes whether the plug-in declares something
    // derived from the type. It declares TestPlugImpl, which derives from TestPlugBase, so the
    // answer is yes.
    EXPECT_TRUE(plugin->DeclaresType(base, true));

    // Metadata is read from the file, without loading.
    EXPECT_EQ(registry.GetStringFromPluginMetaData(impl, "displayName"), "Test plug-in");
    const JsValue priority = registry.GetDataFromPluginMetaData(impl, "priority");
    // Asserted, not just expected, because GetInt is meaningful for an integer value and not for
    // another kind.
    ASSERT_TRUE(priority.IsInt());
    EXPECT_EQ(priority.GetInt(), 7);
    EXPECT_TRUE(registry.GetDataFromPluginMetaData(impl, "missing").IsNull());
    EXPECT_FALSE(plugin->IsLoaded());

    // Asking for the factory loads the library, which defines the type.
    TestPlugFactoryBase *factory = impl.GetFactory<TestPlugFactoryBase>();
    EXPECT_TRUE(plugin->IsLoaded());
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->New()->GetGreeting(), "hello from the plug-in");
    EXPECT_TRUE(plugin->Load()); // once loaded, loading again does nothing
}

// Run after the test above when the binary runs whole; on its own (as
// CTest runs it) neither library is loaded at the start.
TEST(PlugRegistryTest, LoadsTheTypesAPlugInDependsOnFirst)
{
    PlugRegistry &registry = PlugRegistry::GetInstance();
    const TfType dependent = PlugRegistry::FindTypeByName("TestPlugDependent");
    const PlugPluginPtr plugin = registry.GetPluginForType(dependent);
    const PlugPluginPtr dependency =
        registry.GetPluginForType(PlugRegistry::FindTypeByName("TestPlugImpl"));
    ASSERT_TRUE(plugin);
    ASSERT_TRUE(dependency);
    // The dependencies are an object keyed by base type name, so a count of 1 says that an entry
    // for TestPlugBase is there.
    EXPECT_EQ(plugin->GetDependencies().count("TestPlugBase"), 1u);

    EXPECT_TRUE(plugin->Load());
    // Load was called on the dependent plug-in alone, so the other library must be loaded by the
    // time that call returns.
    EXPECT_TRUE(dependency->IsLoaded());
    TestPlugFactoryBase *factory = dependent.GetFactory<TestPlugFactoryBase>();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->New()->GetGreeting(), "hello from the dependent plug-in");
}

namespace {

// Gives each test its own temporary folder, as GoogleTest builds a new fixture object per test.
class PlugRegisterTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test writes files under an
    // empty path.
    void SetUp() override { ASSERT_FALSE(folder.Path().empty()); }

    TemporaryFolder folder;
};

// A resource plug-in named \p name that declares type \p typeName.
std::string ResourcePlugInfo(const std::string &name, const std::string &typeName)
{
    // The text opens with a # line, which plain JSON does not allow, so the reader has to drop it
    // first. The plug-in's name doubles as the type's displayName, which lets a test tell from the
    // metadata which file a type came from.
    return "# A comment line.\n"
           "{ \"Plugins\": [ { \"Type\": \"resource\", \"Name\": \"" + name + "\",\n"
           "  \"ResourcePath\": \"resources\",\n"
           "  \"Info\": { \"Types\": { \"" + typeName + "\": {\n"
           "    \"bases\": [\"TestPlugBase\"], \"displayName\": \"" + name + "\" } } } } ] }\n";
}

} // namespace

TEST_F(PlugRegisterTest, RegistersAFileAndTheFilesItIncludesOnce)
{
    folder.MakeDirectory("one/resources/resources");
    folder.MakeDirectory("two/resources");
    // The pattern ends in a slash, so it names folders whose plugInfo.json is to be read. The star
    // matches "one" and "two", which brings in one/resources/plugInfo.json and
    // two/resources/plugInfo.json.
    folder.WriteFile("plugInfo.json", "{ \"Includes\": [ \"*/resources/\" ] }");
    folder.WriteFile("one/resources/plugInfo.json",
                     ResourcePlugInfo("TestResourcesOne", "TestResourceTypeOne"));
    folder.WriteFile("two/resources/plugInfo.json",
                     ResourcePlugInfo("TestResourcesTwo", "TestResourceTypeTwo"));
    folder.WriteFile("one/resources/resources/shader.txt", "");

    PlugRegistry &registry = PlugRegistry::GetInstance();
    const PlugPluginPtrVector added = registry.RegisterPlugins(folder.Path() + "/plugInfo.json");
    ASSERT_EQ(added.size(), 2u);
    // RegisterPlugins returns the newly added plug-ins, so a second call with the same file gives
    // an empty list.
    EXPECT_TRUE(registry.RegisterPlugins(folder.Path() + "/plugInfo.json").empty());

    const PlugPluginPtr one = registry.GetPluginWithName("TestResourcesOne");
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->IsResource());
    // A resource plug-in has no library to load and counts as loaded from the start.
    EXPECT_TRUE(one->IsLoaded());
    // ResourcePath is relative to the folder of the plugInfo.json: "resources" under one/resources
    // gives one/resources/resources.
    EXPECT_EQ(one->GetResourcePath(), folder.Path() + "/one/resources/resources");
    EXPECT_EQ(one->FindPluginResource("shader.txt"),
              folder.Path() + "/one/resources/resources/shader.txt");
    EXPECT_EQ(one->FindPluginResource("missing.txt"), "");
    // Passing false turns off the check that the file exists, so the path is composed and returned
    // even for a missing file.
    EXPECT_EQ(one->FindPluginResource("missing.txt", false),
              folder.Path() + "/one/resources/resources/missing.txt");

    const TfType type = PlugRegistry::FindTypeByName("TestResourceTypeTwo");
    EXPECT_TRUE(type.IsA<TestPlugBase>());
    EXPECT_EQ(registry.GetPluginForType(type), registry.GetPluginWithName("TestResourcesTwo"));
    EXPECT_EQ(registry.GetStringFromPluginMetaData(type, "displayName"), "TestResourcesTwo");
}

TEST_F(PlugRegisterTest, UnreadableFilesAreSkippedWithAnError)
{
    const struct {
        const char *what;
        const char *text;
    } cases[] = {
        {"not JSON", "{ \"Plugins\": [ "},
        {"no name", "{ \"Plugins\": [ { \"Type\": \"resource\" } ] }"},
        {"unknown type", "{ \"Plugins\": [ { \"Type\": \"x\", \"Name\": \"TestBadType\" } ] }"},
        {"plug-ins not an array", "{ \"Plugins\": { } }"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The loop variable is a reference into the array, so the pointer difference is the case's
        // index: "not JSON" is written to bad-0.json. Separate names keep a case from being taken
        // for a file already registered.
        const std::string file = std::string("bad-") + std::to_string(&c - cases) + ".json";
        folder.WriteFile(file, c.text);
        // A new mark per case, so an error posted for one file cannot satisfy the check for the
        // next.
        TfErrorMark mark;
        EXPECT_TRUE(PlugRegistry::GetInstance().RegisterPlugins(folder.Path() + "/" + file).empty());
        EXPECT_FALSE(mark.IsClean());
        // Errors still held when the outermost mark goes away would be reported, so the expected
        // ones are dropped here.
        mark.Clear();
    }
    // A path where nothing is, is not an error: hosts list folders that may
    // be empty.
    TfErrorMark mark;
    EXPECT_TRUE(PlugRegistry::GetInstance().RegisterPlugins(folder.Path() + "/none/").empty());
    EXPECT_TRUE(mark.IsClean());
}

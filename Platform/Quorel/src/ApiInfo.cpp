/*
 * Looks up the display name, layer name and short layer name of a render pass by its id, from a
 * table built on the first lookup, with one shared record for ids the table lacks.
 */
#include "Quorel/ApiInfo.h"

#include <cctype>
#include <string>
#include <unordered_map>

namespace Quorel {
namespace {

/// The three names of every pass, made once from its enumerator's words
/// (RENDER_PASS_DIFFUSE_DIRECT: "Diffuse direct", "DiffuseDirect", "DifDir").
struct PassNames
{
    struct Entry
    {
        std::string name, layer, shortLayer;
        ApiRenderPassInfo info;
    };
    std::unordered_map<int32_t, Entry> entries;

    // The infos point into the strings of their entries, so they are filled once all entries sit
    // in the map. Pointers taken in add() could dangle, since moving a short string may change
    // where its characters live.
    PassNames()
    {
#define QUOREL_PASS_NAMES(enumerator, value) add(value, #enumerator);
        QUOREL_RENDER_PASS_IDS(QUOREL_PASS_NAMES)
#undef QUOREL_PASS_NAMES
        for (auto& [id, e] : entries)
            e.info = {RenderPassId(id), e.name.c_str(), e.layer.c_str(), e.shortLayer.c_str()};
    }

    void add(int32_t id, const std::string& enumerator)
    {
        static const std::string prefix = "RENDER_PASS_";
        std::string words = enumerator.compare(0, prefix.size(), prefix) == 0 ? enumerator.substr(prefix.size())
                                                                              : enumerator;
        Entry e;
        size_t start = 0;
        while (start <= words.size()) {
            // Without a further underscore find() gives npos and the minimum gives the length;
            // start then passes size() and the loop ends.
            const size_t end = std::min(words.find('_', start), words.size());
            std::string word = words.substr(start, end - start);
            start = end + 1;
            if (word.empty()) continue;
            for (size_t i = 1; i < word.size(); ++i) word[i] = char(std::tolower(static_cast<unsigned char>(word[i])));
            e.name += (e.name.empty() ? word
                                      : " " + std::string(1, char(std::tolower(static_cast<unsigned char>(word[0])))) +
                                            word.substr(1));
            e.layer += word;
            e.shortLayer += word.substr(0, 3);
        }
        // emplace() keeps the first entry when two enumerators share a value.
        entries.emplace(id, std::move(e));
    }
};

} // namespace

const ApiRenderPassInfo& ApiInfo::renderPassInfo(RenderPassId id)
{
    static const PassNames names;
    static const ApiRenderPassInfo unknown = {RenderPassId(-1), "Unknown", "Unknown", "Unk"};
    auto it = names.entries.find(id);
    return it == names.entries.end() ? unknown : it->second.info;
}

} // namespace Quorel

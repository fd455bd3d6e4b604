/*
 * Turns graph nodes into a line-based scene text, alone or in a package with copies of the files
 * they name, and reads both back for tests. An exporter keeps the nodes that were live at
 * `create`; each `exportSample` describes them under the graph's mutex and stores plain text, so
 * the graph may change between samples. `finish` works once: it merges the file lists and hands
 * everything to `writeSceneFile`, which picks the format from the path. `Testing::readSceneFile`
 * parses what these writers produce, so a change to a line's form has to be made on both sides.
 */
#include "Quorel/ApiSceneExporter.h"

#include "EngineInternal.h"
#include "GraphInternal.h"
#include "SceneFiles.h"

#include "Quorel/TestingEngine.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>

namespace Quorel {

// ---- scene files ---------------------------------------------------------------------

namespace Internal {
namespace {

// `parseSceneText` compares its first line with this same constant, so writer and reader change
// together.
const char* const kSceneHeader = "quorel scene 1";
const char* const kPackageHeader = "quorel package 1";
const char* const kSceneEntry = "scene.qsc";

/// `text` in double quotes. Quotes and backslashes get a backslash, line
/// breaks, tabs and other control characters become \n, \r, \t or \xHH,
/// so that every text stays on its line.
std::string quoted(const std::string& text)
{
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char c : text) {
        // Through a signed char, a byte of 0x80 or more would be negative, pass the `< 0x20` test
        // and index `hex` out of range. As unsigned it reaches the last branch, so UTF-8 text
        // stays readable. The byte 0x1b becomes \x1b: 0x1b >> 4 is 1, and 0x1b & 15 is 11, the
        // digit b.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') out += {'\\', c};
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (byte < 0x20 || byte == 0x7f) out += {'\\', 'x', hex[byte >> 4], hex[byte & 15]};
        else out += c;
    }
    return out + '"';
}

/// The short form of an attribute's value on its `attr` line.
std::string attributeText(const AttrSlot& attr)
{
    // Only a single, unanimated text is written in quotes and in full; arrays and animated values
    // get a summary, which the reader does not keep as text. The quoted form ends at the first
    // null byte, so of a file name with a package only the file name is shown.
    const bool several = attr.isArray || !attr.sampleTimes.empty();
    if ((attr.type == AT_STRING || attr.type == AT_FILENAME) && !several)
        return quoted(attr.bytes.empty() ? std::string() : reinterpret_cast<const char*>(attr.bytes.data()));
    return summarize(attr.type, attr.bytes.empty() ? nullptr : attr.bytes.data(), attr.count, several) +
           (attr.sampleTimes.empty() ? "" : " animated");
}

/// The node's lines: the node, its attributes, its pins, and after each
/// owning pin the owned node, two spaces deeper.
void describeNode(GraphStore& store, std::ostream& out, const ApiNode* node, int depth)
{
    const ItemState* state = store.find(node);
    // A node the store does not know writes no line; `snapshotScene` leaves it out of its count in
    // the same way.
    if (!state) return;
    const std::string indent(size_t(depth) * 2, ' ');
    out << indent << "node #" << state->serial << " type " << int(state->type) << ' ' << quoted(state->name) << '\n';
    for (const auto& [id, attr] : state->attrs) out << indent << "  attr " << id << ' ' << attributeText(attr) << '\n';
    for (uint32_t i = 0; i < state->pins.size(); ++i) {
        const PinSlot& pin = state->pins[i];
        out << indent << "  pin " << i << " id " << int(pin.id) << " kind " << int(pin.kind);
        if (!pin.node) {
            out << " empty\n";
        } else if (pin.owned) {
            out << " owns\n";
            // Depth counts steps of two spaces. A node at depth 0 has its pins at 2 spaces and its
            // owned nodes at 4, two deeper than the pin line above them.
            describeNode(store, out, pin.node, depth + 2);
        } else {
            // A link gives only the target's serial and does not descend, so linked nodes are not
            // repeated here and a cycle of links cannot recurse. A target that is gone is written
            // as #0.
            const ItemState* target = store.find(pin.node);
            out << " links #" << (target ? target->serial : 0) << '\n';
        }
    }
}

/// The file an AT_FILENAME value names: its package when it has one.
std::string referencedFile(const AttrSlot& attr)
{
    if (attr.type != AT_FILENAME || attr.isArray || attr.bytes.empty()) return {};
    const char* fileName = reinterpret_cast<const char*>(attr.bytes.data());
    // The value holds the file name, a null, then optionally the package and its null. For "a.abc"
    // and "b.zip" `nameEnd` is 6 of 12 bytes, so the package starts at byte 6; when the value ends
    // at the first null, the package counts as empty.
    const size_t nameEnd = std::strlen(fileName) + 1;
    const char* package = nameEnd < attr.bytes.size() ? fileName + nameEnd : "";
    return *package ? package : fileName;
}

/// The node that owns `node` through pins, directly or not; `node` itself
/// when no pin owns it; null when it is dead.
const ApiNode* topOwner(GraphStore& store, const ApiNode* node)
{
    const ItemState* state = store.find(node);
    while (state && state->ownerNode) {
        node = state->ownerNode;
        state = store.find(node);
    }
    // A graph item gives null as well, so graphs do not become top nodes of an export.
    return state && !state->isGraph ? node : nullptr;
}

/// The package entry of the `k`-th referenced file: its base name, with
/// control characters made "_" because entry names end at their line.
std::string entryName(size_t k, const std::string& path)
{
    // The number keeps equal base names apart: "/a/x.png" as file 1 and "/b/x.png" as file 2
    // become "files/1/x.png" and "files/2/x.png". A path that ends in a slash has no base name and
    // gets "file".
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '_';
    return "files/" + std::to_string(k) + "/" + (name.empty() ? "file" : name);
}

// False when the file cannot be opened. An empty file is a successful read with empty `bytes`, so
// callers must go by the result and not by the size.
bool readWholeFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

/// The scene text, with `entries[i]` the package entry of `content.files[i]`
/// ("" when the file is missing, no entries when files are not packed).
std::string sceneText(const SceneFileContent& content, const std::vector<std::string>& entries, bool packed)
{
    std::ostringstream out;
    out << kSceneHeader << '\n';
    // Durations and rates of 0 or less write no line, and the reader then leaves its own default
    // in place.
    if (content.frameDuration > 0) out << "frame duration " << content.frameDuration << '\n';
    if (content.frameRate > 0) out << "frame rate " << content.frameRate << '\n';
    for (size_t i = 0; i < content.files.size(); ++i) {
        out << "file " << quoted(content.files[i]);
        // A scene text never holds copies, so its files are "referenced" even when `packFiles` is
        // set; "missing" and "packed" appear only in packages.
        if (!packed || !content.packFiles) out << " referenced\n";
        else if (entries[i].empty()) out << " missing\n";
        else out << " packed " << quoted(entries[i]) << '\n';
    }
    for (const SceneSample& sample : content.samples) {
        out << "sample " << sample.span.begin << ' ' << sample.span.end << " nodes " << sample.nodeCount << '\n';
        // The sample's text already ends with a line break, so "end" gets its own line. A node
        // named "end" cannot close the sample early, because names stand in quotes behind "node
        // #".
        out << sample.text << "end\n";
    }
    return out.str();
}

void writeEntry(std::ostream& out, const std::string& name, const std::string& bytes)
{
    // The size comes first so that the contents may hold line breaks or text that looks like
    // another entry. Five bytes "hello" give "entry 5 files/1/a.txt", then "hello" and a line
    // break, which the size does not count but `parsePackage` requires.
    out << "entry " << bytes.size() << ' ' << name << '\n';
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out << '\n';
}

} // namespace

// Works in two passes: the first finds all top nodes, counts nodes and gathers files, the second
// writes the text. `span` is left for the caller to set.
SceneSample snapshotScene(GraphStore& store, const std::vector<const ApiNode*>& roots)
{
    SceneSample sample;
    std::vector<const ApiNode*> tops;
    // Goes up to the top owner first, so two roots inside the same tree export that tree once.
    auto addTop = [&](const ApiNode* node) {
        const ApiNode* top = topOwner(store, node);
        if (top && std::find(tops.begin(), tops.end(), top) == tops.end()) tops.push_back(top);
    };
    for (const ApiNode* root : roots) addTop(root);
    // Walks each top node's owned tree; a link to a node outside the export
    // adds that node's top owner, so that every link names an exported node.
    for (size_t t = 0; t < tops.size(); ++t) {
        // `tops` can grow during this walk, which is why the outer loop uses an index: an iterator
        // would not survive the `push_back` in `addTop`. If A links to C and B owns C, B is
        // appended here and walked in a later round.
        std::vector<const ApiNode*> pending{tops[t]};
        while (!pending.empty()) {
            const ItemState* state = store.find(pending.back());
            pending.pop_back();
            if (!state) continue;
            // Counts the nodes that `describeNode` will write, since both follow owned pins and
            // skip unknown nodes. `parseSceneText` rejects a sample whose count and node lines
            // disagree.
            ++sample.nodeCount;
            for (const auto& [id, attr] : state->attrs) addFiles(sample.files, {referencedFile(attr)});
            for (const PinSlot& pin : state->pins) {
                if (!pin.node) continue;
                // `pending` is a stack, so the node on the last owned pin is visited first;
                // `files` follows this order and not that of the text.
                if (pin.owned) pending.push_back(pin.node);
                else addTop(pin.node);
            }
        }
    }
    std::ostringstream out;
    for (const ApiNode* top : tops) describeNode(store, out, top, 0);
    sample.text = out.str();
    return sample;
}

bool isPackagePath(const std::string& path)
{
    static const std::string extension = ".qpak";
    // Without this check the subtraction below would wrap around for a path shorter than five
    // characters.
    if (path.size() < extension.size()) return false;
    std::string tail = path.substr(path.size() - extension.size());
    // "Shot.QPAK" therefore counts as a package. The cast is needed because `tolower` is undefined
    // for negative values other than EOF.
    for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == extension;
}

void addFiles(std::vector<std::string>& into, const std::vector<std::string>& files)
{
    // Names are compared as written, so two spellings of one path stay two files. Order is kept
    // because a file's position gives its package entry its number.
    for (const std::string& file : files)
        if (!file.empty() && std::find(into.begin(), into.end(), file) == into.end()) into.push_back(file);
}

std::string writeSceneFile(const std::string& path, const SceneFileContent& content)
{
    const bool packed = isPackagePath(path);
    // Referenced files are read before anything is written: a file that
    // cannot be read is recorded as missing.
    std::vector<std::string> entries(content.files.size()), copies(content.files.size());
    // An entry name that stays empty marks a file that could not be read; it does not stop the
    // export. The name is tested and not the copy, since a file with no bytes is still packed.
    if (packed && content.packFiles)
        for (size_t i = 0; i < content.files.size(); ++i)
            if (readWholeFile(content.files[i], copies[i]))
                entries[i] = entryName(i + 1, content.files[i]);
    const std::string text = sceneText(content, entries, packed);

    std::string problem;
    FileSet files;
    // The writer fills the temporary path it is given and reports whether that worked; `commit` is
    // called only after a success.
    const bool written = files.add(path, [&](const std::string& temporary) {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            problem = "cannot open the file";
            return false;
        }
        if (!packed) {
            out << text;
        } else {
            out << kPackageHeader << '\n';
            // The scene text goes in first, then the copies in the order of its "file" lines;
            // files marked missing get no entry.
            writeEntry(out, kSceneEntry, text);
            for (size_t i = 0; i < entries.size(); ++i)
                if (!entries[i].empty()) writeEntry(out, entries[i], copies[i]);
        }
        // Closing flushes the remaining bytes, so the stream is tested afterwards; tested earlier,
        // a full disk could go unnoticed.
        out.close();
        return bool(out);
    });
    if (written && files.commit()) return {};
    // `problem` is set only when opening failed; every other failure gets the general text.
    return problem.empty() ? "cannot write the file" : problem;
}

} // namespace Internal

// ---- scene exporter -------------------------------------------------------------------

struct ApiSceneExporter::State
{
    std::string path;
    // Live at `create`, but they may die later; `snapshotScene` checks them again for each sample.
    std::vector<const ApiNode*> nodes;
    // Kept apart until `finish`, so the files the samples reference come first in the list.
    std::vector<std::string> extraFiles;
    Internal::SceneFileContent content;
    bool finished = false;
};

namespace {

std::string spanText(const TimeSpanT& span)
{
    std::ostringstream out;
    out << span.begin << ", " << span.end;
    return out.str();
}

} // namespace

bool ApiSceneExporter::isSupported()
{
    return true;
}

ApiSceneExporter* ApiSceneExporter::create(const char* path, ApiNode* const* nodes, size_t nodeCount,
                                           double frameDuration, const ApiFilePath* extraFiles, size_t extraFileCount,
                                           GeometryExportFormat geometryFormat)
{
    Internal::journalCall(std::string("ApiSceneExporter::create(") + (path ? path : "null") + ", " +
                          std::to_string(nodes ? nodeCount : 0) + " nodes, " + std::to_string(frameDuration) + ", " +
                          std::to_string(geometryFormat) + ")");
    // Checked after the journal entry, so refused calls are recorded too.
    if (!path || !*path || !nodes || geometryFormat != GEOMETRY_EXPORT_FORMAT_NATIVE) return nullptr;
    auto state = std::make_unique<State>();
    state->path = path;
    // Dead nodes are dropped without failing the call; only a list with no live node at all gives
    // null.
    for (size_t i = 0; i < nodeCount; ++i)
        if (Internal::isLiveNode(nodes[i])) state->nodes.push_back(nodes[i]);
    if (state->nodes.empty()) return nullptr;
    for (size_t i = 0; extraFiles && i < extraFileCount; ++i) {
        const ApiFilePath& file = extraFiles[i];
        // Prefers the package, as `referencedFile` does, so a file named both by a node and here
        // is listed once.
        const char* named = file.package && *file.package ? file.package : file.fileName;
        if (named) state->extraFiles.push_back(named);
    }
    state->content.frameDuration = frameDuration;
    // The unique pointer frees the state if this allocation throws; after `release` the exporter's
    // destructor owns it.
    auto* exporter = new ApiSceneExporter();
    exporter->mState = state.release();
    return exporter;
}

bool ApiSceneExporter::exportSample(const TimeSpanT& span)
{
    Internal::journalCall("ApiSceneExporter::exportSample(" + spanText(span) + ")");
    // A span without length is accepted: 2 to 2 passes, 2 to 1 does not.
    if (mState->finished || !(span.end >= span.begin)) return false;
    Internal::SceneSample sample;
    {
        Internal::GraphStore& store = Internal::GraphStore::instance();
        // `snapshotScene` needs this mutex held. The lock ends with the block, as the sample then
        // holds only copied text.
        std::lock_guard<std::mutex> lock(store.mutex);
        sample = Internal::snapshotScene(store, mState->nodes);
    }
    // Happens when all nodes have died since `create`; nothing is recorded, and later calls are
    // still possible.
    if (sample.nodeCount == 0) return false;
    sample.span = span;
    Internal::addFiles(mState->content.files, sample.files);
    mState->content.samples.push_back(std::move(sample));
    return true;
}

bool ApiSceneExporter::finish(float frameRate, bool referenceFiles, bool discard)
{
    Internal::journalCall("ApiSceneExporter::finish(" + std::to_string(frameRate) + ", " +
                          Internal::boolText(referenceFiles) + ", " + Internal::boolText(discard) + ")");
    if (mState->finished) return false;
    // Set before the remaining checks, so a discarded, empty or failed export also uses up the
    // exporter: neither `finish` nor `exportSample` works afterwards.
    mState->finished = true;
    if (discard || mState->content.samples.empty()) return false;
    mState->content.frameRate = frameRate;
    mState->content.packFiles = !referenceFiles;
    Internal::addFiles(mState->content.files, mState->extraFiles);
    // An empty text means success. The reason for a failure is not passed on; the caller learns
    // only that it failed.
    return Internal::writeSceneFile(mState->path, mState->content).empty();
}

// Ends the exporter without writing: samples not passed to `finish` are lost, and the pointer must
// not be used again.
void ApiSceneExporter::destroy()
{
    Internal::journalCall("ApiSceneExporter::destroy()");
    delete this;
}

ApiSceneExporter::~ApiSceneExporter()
{
    delete mState;
}

// ---- geometry exporter ------------------------------------------------------------------

ApiGeometryExporter* ApiGeometryExporter::create(const char* path, const char* rootName,
                                                 GeometryExportFormat geometryFormat, bool overwrite)
{
    Internal::journalCall(std::string("ApiGeometryExporter::create(") + (path ? path : "null") + ", " +
                          (rootName ? rootName : "null") + ", " + std::to_string(geometryFormat) + ", " +
                          Internal::boolText(overwrite) + ")");
    // No Alembic library in this build.
    return nullptr;
}

// No exporter can exist; these only complete the interface.
void ApiGeometryExporter::setAspectRatio(float) {}
bool ApiGeometryExporter::addItem(ApiNode*) { return false; }
bool ApiGeometryExporter::writeTimeSampling(const ApiTimeSampling&) { return false; }
bool ApiGeometryExporter::writeFrame(const TimeSpanT&) { return false; }
void ApiGeometryExporter::destroy() {}

// ---- reading back, for tests ---------------------------------------------------------------

namespace Testing {
namespace {

/// The value of a hexadecimal digit; -1 for any other character.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// Reads a quoted text at `at` (escapes undone) and moves past it.
bool readQuoted(const std::string& line, size_t& at, std::string& out)
{
    // On success `at` stands just behind the closing quote, which lets callers check what follows.
    // On failure `at` and `out` may already have changed.
    if (at >= line.size() || line[at] != '"') return false;
    out.clear();
    for (++at; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '"') return ++at, true;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++at >= line.size()) return false;
        switch (line[at]) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
            // Both digits must lie inside the line. For \x1b `high` is 1 and `low` is 11, giving
            // 27; `at` then moves to the last digit and the loop steps past it.
            const int high = at + 2 < line.size() ? hexDigit(line[at + 1]) : -1;
            const int low = high >= 0 ? hexDigit(line[at + 2]) : -1;
            if (low < 0) return false;
            out += char(high * 16 + low);
            at += 2;
            break;
        }
        // Covers the escaped quote and backslash, which stand for themselves.
        default: out += line[at]; break;
        }
    }
    return false;
}

/// Reads one line of a sample into `sample`: a node, or a text attribute of
/// the node before it. False for a node line that does not parse.
bool readSampleLine(const std::string& line, SceneFile::Sample& sample)
{
    // Indentation is skipped and not stored, so the nodes form a flat list in the order of their
    // lines, without their ownership.
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return true;
    if (line.compare(first, 6, "node #") == 0) {
        SceneFile::Node node;
        std::istringstream fields(line.substr(first + 6));
        std::string word;
        if (!(fields >> node.serial >> word >> node.type) || word != "type") return false;
        size_t at = line.find('"', first);
        // The name must be the last thing on the line; anything behind its closing quote makes the
        // line invalid.
        if (at == std::string::npos || !readQuoted(line, at, node.name) || at != line.size()) return false;
        sample.nodes.push_back(std::move(node));
        return true;
    }
    if (line.compare(first, 5, "attr ") == 0 && !sample.nodes.empty()) {
        std::istringstream fields(line.substr(first + 5));
        int id = 0;
        if (!(fields >> id)) return false;
        size_t at = line.find(' ', first + 5);
        std::string text;
        // Summaries do not start with a quote, so they are passed over here without an error; pin
        // lines also reach the final `return true`. Both remain available in the sample's raw
        // text.
        if (at != std::string::npos && readQuoted(line, ++at, text) && at == line.size())
            sample.nodes.back().texts[id] = std::move(text);
    }
    return true;
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool parseSceneText(const std::string& text, SceneFile& file)
{
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != Internal::kSceneHeader) return false;
    // Non-null between a "sample" line and its "end". The pointer into `file.samples` stays valid
    // because the vector grows only while this is null.
    SceneFile::Sample* sample = nullptr;
    size_t announced = 0;
    while (std::getline(in, line)) {
        if (sample) {
            if (line == "end") {
                if (sample->nodeCount != announced) return false;
                sample = nullptr;
                continue;
            }
            if (!readSampleLine(line, *sample)) return false;
            sample->nodeCount = sample->nodes.size();
            sample->text += line + '\n';
        } else if (startsWith(line, "frame duration ")) {
            // `stod` throws when no number follows; `readSceneFile` catches that and marks the
            // file invalid.
            file.frameDuration = std::stod(line.substr(15));
        } else if (startsWith(line, "frame rate ")) {
            file.frameRate = std::stod(line.substr(11));
        } else if (startsWith(line, "file ")) {
            SceneFile::Reference reference;
            size_t at = 5;
            if (!readQuoted(line, at, reference.path) || at >= line.size()) return false;
            std::istringstream rest(line.substr(at));
            rest >> reference.state;
            if (reference.state == "packed") {
                // `at` is already behind the quoted path, so the next quote opens the entry name.
                at = line.find('"', at);
                if (at == std::string::npos || !readQuoted(line, at, reference.entry)) return false;
            }
            file.files.push_back(std::move(reference));
        } else if (startsWith(line, "sample ")) {
            std::istringstream header(line.substr(7));
            std::string word;
            file.samples.emplace_back();
            sample = &file.samples.back();
            // "sample 0 1 nodes 3" gives begin 0, end 1 and 3 announced nodes, which are checked
            // at the "end" line.
            if (!(header >> sample->begin >> sample->end >> word >> announced) || word != "nodes") return false;
        } else if (!line.empty()) {
            return false;
        }
    }
    // A text that stops before the "end" of its last sample is refused.
    return sample == nullptr;
}

bool parsePackage(const std::string& bytes, SceneFile& file)
{
    const std::string header = std::string(Internal::kPackageHeader) + '\n';
    if (bytes.compare(0, header.size(), header) != 0) return false;
    size_t at = header.size();
    while (at < bytes.size()) {
        const size_t lineEnd = bytes.find('\n', at);
        if (lineEnd == std::string::npos) return false;
        std::istringstream line(bytes.substr(at, lineEnd - at));
        std::string word, name;
        size_t size = 0;
        if (!(line >> word >> size) || word != "entry") return false;
        // Takes the rest of the line, so entry names may contain spaces.
        std::getline(line >> std::ws, name);
        at = lineEnd + 1;
        if (name.empty() || bytes.size() - at < size + 1 || bytes[at + size] != '\n') return false;
        file.entries[name] = bytes.substr(at, size);
        at += size + 1;
    }
    // Looked up after all entries are read, so the scene may stand anywhere in the package.
    auto scene = file.entries.find(Internal::kSceneEntry);
    return scene != file.entries.end() && parseSceneText(scene->second, file);
}

} // namespace

SceneFile readSceneFile(const std::string& path)
{
    SceneFile file;
    std::string bytes;
    if (!Internal::readWholeFile(path, bytes)) return file;
    // The contents decide the format here, not the extension, so a renamed package is still read
    // as one.
    file.packed = startsWith(bytes, Internal::kPackageHeader);
    try {
        file.valid = file.packed ? parsePackage(bytes, file) : parseSceneText(bytes, file);
    } catch (const std::exception&) {
        file.valid = false; // a number that does not parse
    }
    return file;
}

} // namespace Testing
} // namespace Quorel

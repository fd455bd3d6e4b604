/*
 * Hashes named arrays so that two sets of them can be compared without reading their elements
 * again. A view chains its interpolation, its name and then either a caller's seed or the bytes it
 * points at into one 128-bit value, where (0, 0) doubles as the mark for "not computed yet". The
 * collection owns its views, folds their hashes together in the order they were added, and caches
 * the result behind a dirty flag. Data normally enters through the typed Add calls, which build a
 * view, fill and hash it, and then append it.
 */
#include "Scene/SceneHashVector.h"

namespace {

// Mixes onto `words` with the accumulator's arithmetic.
SceneHashValue Mixed(SceneHashValue words, SceneHashValue value)
{
    SceneHashObject accumulator;
    accumulator.SetHash(words);
    accumulator.AddHash(value);
    return accumulator.GetHash();
}

// Unlike the overload above, which leaves the words alone for a (0, 0) value, this one mixes in
// every number, zero included.
SceneHashValue Mixed(SceneHashValue words, unsigned long long n)
{
    SceneHashObject accumulator;
    accumulator.SetHash(words);
    accumulator.AddHash(n);
    return accumulator.GetHash();
}

} // namespace

// ---------------------------------------------------------------------------
// SceneBaseVector

void SceneBaseVector::HashName()
{
    const SceneHashValue name(m_name);
    // The interpolation seeds both words, so 3 starts the chain at (3, 3) and equal data with
    // another interpolation hashes differently.
    m_hash = SceneHashValue(m_interpolation, m_interpolation);
    if (!name.IsZero()) m_hash = Mixed(m_hash, name);
}

SceneHashValue SceneBaseVector::hash()
{
    if (m_hash.IsZero()) HashName();
    return m_hash;
}

bool SceneBaseVector::operator==(SceneBaseVector const& other)
{
    return size() == other.size() && hash() == other.hash();
}

bool SceneBaseVector::operator==(SceneBaseVector const& other) const
{
    if (size() != other.size()) return false;
    // A const object cannot fill in its own hash, so a non-empty view that has not been hashed
    // compares unequal rather than matching on (0, 0).
    if (!empty() && m_hash.IsZero()) return false;
    return m_hash == other.hash();
}

void SceneBaseVector::Update()
{
    m_hash = SceneHashValue();
    hash();
}

// ---------------------------------------------------------------------------
// SceneHashVector<T>

template <typename T>
SceneHashVector<T>::SceneHashVector(std::string const& name) : SceneBaseVector(name)
{
    hash(0);
}

template <typename T>
SceneHashValue SceneHashVector<T>::hash(unsigned long long seed)
{
    // A cached value wins over the seed: a new seed takes effect only after the hash is zeroed, as
    // Refill does.
    if (!m_hash.IsZero()) return m_hash;
    HashName();
    // A non-zero seed stands in for the content and the elements are never read, so callers must
    // give different data different seeds.
    if (seed != 0) {
        m_hash = Mixed(m_hash, seed);
        return m_hash;
    }
    const unsigned long long bytes = m_count * sizeof(T);
    if (m_data != nullptr && bytes != 0) {
        SceneHashValue content;
        content.Hash(m_data, bytes);
        if (!content.IsZero()) m_hash = Mixed(m_hash, content);
    }
    return m_hash;
}

template <typename T>
bool SceneHashVector<T>::operator==(SceneBaseVector const& other)
{
    // The element type has to match too: float and int views with identical bytes, name and count
    // are not equal.
    auto const* same = dynamic_cast<SceneHashVector<T> const*>(&other);
    if (same == nullptr || same->m_count != m_count) return false;
    return hash(0) == other.hash();
}

template <typename T>
bool SceneHashVector<T>::operator==(SceneBaseVector const& other) const
{
    auto const* same = dynamic_cast<SceneHashVector<T> const*>(&other);
    if (same == nullptr || same->m_count != m_count) return false;
    if (m_count != 0 && m_hash.IsZero()) return false;
    return m_hash == other.hash();
}

template <typename T>
void SceneHashVector<T>::Update()
{
    // Recomputing with seed 0 reads the elements, so a hash that came from a caller's seed is
    // replaced by one of the content.
    m_hash = SceneHashValue();
    hash(0);
}

template <typename T>
void SceneHashVector<T>::Refill(unsigned long long interpolation, T const* data, unsigned long long count,
                                unsigned long long seed)
{
    m_interpolation = interpolation;
    // Only the pointer is kept, so the array must outlive every later rehash of this view.
    m_data = data;
    m_count = count;
    m_hash = SceneHashValue();
    hash(seed);
}

template <typename T>
void SceneHashVector<T>::Reset()
{
    m_hash = SceneHashValue();
    m_interpolation = 0;
    m_data = nullptr;
    m_count = 0;
}

// The template members are defined in this source file, so other files can link only against the
// element types instantiated here.
template class SceneHashVector<float>;
template class SceneHashVector<int>;
template class SceneHashVector<QuorelVec::Vec2<float>>;
template class SceneHashVector<QuorelVec::Vec3<float>>;
template class SceneHashVector<QuorelVec::Vec4<float>>;

// ---------------------------------------------------------------------------
// SceneHashVectors

SceneHashVectors::~SceneHashVectors()
{
    Clear();
}

SceneHashValue SceneHashVectors::hash()
{
    // While the flag is clear the views are not consulted, so fill them before the first call.
    // Order counts: the same views added in another order give another hash.
    if (!m_dirty) return m_hash;
    m_hash = SceneHashValue();
    for (SceneBaseVector* view : *this) {
        const SceneHashValue h = view->hash();
        if (!h.IsZero()) m_hash = Mixed(m_hash, h);
    }
    m_dirty = false;
    return m_hash;
}

bool SceneHashVectors::operator==(SceneHashVectors const& other)
{
    return other.size() == size() && hash() == other.hash();
}

bool SceneHashVectors::operator==(SceneHashVectors const& other) const
{
    if (other.size() != size()) return false;
    if (!empty() && m_dirty) return false;
    return m_hash == other.hash();
}

void SceneHashVectors::Add(SceneBaseVector* view)
{
    if (view == nullptr) return;
    // Runs before push_back, so size() is the index the view is about to get: with two views held,
    // it records 2. With a repeated name the first entry stays, so Find returns the earlier view
    // while both count in the hash.
    m_nameIndex.emplace(view->Name(), size());
    push_back(view);
    m_dirty = true;
}

template <typename T>
void SceneHashVectors::AddData(std::string const& name, T const* data, unsigned long count, unsigned long seed,
                               unsigned long long interpolation)
{
    // Ownership passes to the collection through Add, and Clear deletes the view.
    auto* view = new SceneHashVector<T>(name);
    view->Refill(interpolation, data, count, seed);
    Add(view);
}

void SceneHashVectors::AddFloatData(std::string const& name, float const* data, unsigned long count,
                                    unsigned long seed, unsigned long long interpolation)
{
    AddData(name, data, count, seed, interpolation);
}

void SceneHashVectors::AddFloat2Data(std::string const& name, QuorelVec::Vec2<float> const* data, unsigned long count,
                                     unsigned long seed, unsigned long long interpolation)
{
    AddData(name, data, count, seed, interpolation);
}

void SceneHashVectors::AddFloat3Data(std::string const& name, QuorelVec::Vec3<float> const* data, unsigned long count,
                                     unsigned long seed, unsigned long long interpolation)
{
    AddData(name, data, count, seed, interpolation);
}

void SceneHashVectors::AddFloat4Data(std::string const& name, QuorelVec::Vec4<float> const* data, unsigned long count,
                                     unsigned long seed, unsigned long long interpolation)
{
    AddData(name, data, count, seed, interpolation);
}

SceneBaseVector* SceneHashVectors::Find(std::string const& name) const
{
    const auto found = m_nameIndex.find(name);
    return found == m_nameIndex.end() ? nullptr : (*this)[found->second];
}

void SceneHashVectors::Clear()
{
    // The vector holds raw pointers, so the views must be deleted before clear() drops them.
    for (SceneBaseVector* view : *this) delete view;
    clear();
    m_nameIndex.clear();
    m_hash = SceneHashValue();
    // Zero words are already the right hash for an empty collection, so nothing is left to
    // recompute.
    m_dirty = false;
}

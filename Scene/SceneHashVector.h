#pragma once

// Named, hashed views of arrays that the caller owns.
//
// Borrowed arrays
// ---------------
// Geometry arrays (points, normals, UVs, indices, primvars, instance data) stay
// in the Hydra prims' primvar store; a view keeps only their pointer, element
// count, name and interpolation, plus a 128-bit hash standing for the content
// in its item's hash and in equality tests. Copying would double the memory of
// every large mesh for nothing: a primvar that changes makes its prim refill
// the item in the same sync, so a borrowed pointer never outlives its array.
// The price is that nothing watches the array: whoever changes it must refill
// the view, which recomputes the hash. A caller that already has a hash of the
// value (the host's own) passes it as a seed and the bytes are never read.

#include "Scene/SceneHash.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

/// A view's common part: name, interpolation and the cached hash. The base
/// forms describe an empty view; the hash of a view starts from its name and
/// interpolation.
class SceneBaseVector {
public:
    /// Hash (0, 0), interpolation 0.
    explicit SceneBaseVector(std::string const& name) : m_name(name) {}
    /// Views are owned and deleted through this base by their list.
    virtual ~SceneBaseVector() = default;

    SceneBaseVector(SceneBaseVector const&) = delete;
    SceneBaseVector& operator=(SceneBaseVector const&) = delete;

    /// Number of elements.
    virtual unsigned long long size() const { return 0; }
    virtual bool empty() const { return true; }
    /// The cached hash, never computed.
    virtual SceneHashValue hash() const { return m_hash; }
    /// The cached hash; computes the name-and-interpolation hash when none is
    /// cached (the base holds no data).
    virtual SceneHashValue hash();

    /// Equal sizes and this view's `hash()` equals `other`'s cached hash.
    virtual bool operator==(SceneBaseVector const& other);
    /// Compares cached hashes only: false when the sizes differ or this view
    /// holds data whose hash is not cached.
    virtual bool operator==(SceneBaseVector const& other) const;
    virtual bool operator!=(SceneBaseVector const& other) { return !(*this == other); }
    virtual bool operator!=(SceneBaseVector const& other) const { return !(*this == other); }

    /// Drops the cached hash and computes it again.
    virtual void Update();

    std::string const& Name() const { return m_name; }
    /// The interpolation number (the mesh's interpolation numbering; 0 for
    /// per-instance data). It also seeds both hash words.
    unsigned long long Interpolation() const { return m_interpolation; }

protected:
    /// The name-and-interpolation hash into the cache (data not read).
    void HashName();

    SceneHashValue m_hash;
    std::string m_name;
    unsigned long long m_interpolation = 0;
};

/// A borrowed array of `T`: float, int, or two to four floats.
template <typename T>
class SceneHashVector final : public SceneBaseVector {
public:
    /// An empty view with that name, hashed by its name alone.
    explicit SceneHashVector(std::string const& name);

    unsigned long long size() const override { return m_count; }
    bool empty() const override { return m_count == 0; }
    SceneHashValue hash() const override { return m_hash; }
    using SceneBaseVector::hash;
    /// The full hash, cached: name and interpolation, then `seed` when it is
    /// not 0 (the data is then not read), else the bytes of the data. A cached
    /// hash is returned whatever the seed.
    SceneHashValue hash(unsigned long long seed);

    /// Same element type, same count, and this view's hash (computed if
    /// needed) equals `other`'s cached hash.
    bool operator==(SceneBaseVector const& other) override;
    /// Same element type, same count and equal cached hashes; false when this
    /// view holds data whose hash is not cached.
    bool operator==(SceneBaseVector const& other) const override;
    bool operator!=(SceneBaseVector const& other) override { return !(*this == other); }
    bool operator!=(SceneBaseVector const& other) const override { return !(*this == other); }

    void Update() override;

    /// Points the view at `count` elements of `data` (borrowed: the caller
    /// keeps them alive and unchanged while the view exists) and rehashes.
    void Refill(unsigned long long interpolation, T const* data, unsigned long long count, unsigned long long seed);
    /// Hash (0, 0), interpolation 0, no data; not rehashed.
    void Reset();

    T const* data() const { return m_data; }
    T const& operator[](unsigned long long i) const { return m_data[i]; }
    T const* begin() const { return m_data; }
    T const* end() const { return m_data + m_count; }

private:
    T const* m_data = nullptr;
    unsigned long long m_count = 0;
};

extern template class SceneHashVector<float>;
extern template class SceneHashVector<int>;
extern template class SceneHashVector<QuorelVec::Vec2<float>>;
extern template class SceneHashVector<QuorelVec::Vec3<float>>;
extern template class SceneHashVector<QuorelVec::Vec4<float>>;

/// An owning list of views hashed together, in insertion order; views are
/// also found by name (the first view added under a name).
class SceneHashVectors : public std::vector<SceneBaseVector*> {
public:
    /// Empty, hash (0, 0), clean.
    SceneHashVectors() = default;
    // Embedded by value in items that are never deleted through this base.
    ~SceneHashVectors();
    SceneHashVectors(SceneHashVectors const&) = delete;
    SceneHashVectors& operator=(SceneHashVectors const&) = delete;

    /// The cached combined hash.
    virtual SceneHashValue hash() const { return m_hash; }
    /// The combined hash of the views in list order (views hashing to (0, 0)
    /// skipped), recomputed only after an `Add`.
    virtual SceneHashValue hash();
    /// Same number of views and this list's `hash()` equals `other`'s cached one.
    virtual bool operator==(SceneHashVectors const& other);
    /// Cached hashes only: false when the counts differ or this list has views
    /// added since it was last hashed.
    virtual bool operator==(SceneHashVectors const& other) const;
    virtual bool operator!=(SceneHashVectors const& other) { return !(*this == other); }
    virtual bool operator!=(SceneHashVectors const& other) const { return !(*this == other); }

    /// Takes ownership of `view` and appends it; its name is indexed unless a
    /// view of that name is already there.
    void Add(SceneBaseVector* view);
    /// New views over borrowed arrays, hashed with `seed` (0: by their data).
    void AddFloatData(std::string const& name, float const* data, unsigned long count, unsigned long seed,
                      unsigned long long interpolation);
    void AddFloat2Data(std::string const& name, QuorelVec::Vec2<float> const* data, unsigned long count,
                       unsigned long seed, unsigned long long interpolation);
    void AddFloat3Data(std::string const& name, QuorelVec::Vec3<float> const* data, unsigned long count,
                       unsigned long seed, unsigned long long interpolation);
    void AddFloat4Data(std::string const& name, QuorelVec::Vec4<float> const* data, unsigned long count,
                       unsigned long seed, unsigned long long interpolation);

    /// The first view added under `name`, or null.
    SceneBaseVector* Find(std::string const& name) const;

    /// Deletes every view; hash (0, 0), clean.
    void Clear();

private:
    template <typename T>
    void AddData(std::string const& name, T const* data, unsigned long count, unsigned long seed,
                 unsigned long long interpolation);

    std::unordered_map<std::string, unsigned long long> m_nameIndex;
    SceneHashValue m_hash;
    bool m_dirty = false;
};

/// Per-instance data of an instancer: the list holds the per-instance primvar
/// views, `colors` the per-instance colours.
class SceneInstanceColors : public SceneHashVectors {
public:
    /// No views; an unnamed colour view without data.
    SceneInstanceColors() : colors(std::string()) {}

    SceneHashVector<QuorelVec::Vec3<float>> colors;
};

#pragma once
// The instances of a PDF library object (libquickpdf.so, and the engine
// behind it), named by identifiers above 0.
#include <cstdint>
#include <map>
#include <memory>

template <class TInstance>
class TInstanceTable {
public:
    TInstanceTable() = default;
    TInstanceTable(const TInstanceTable&) = delete;
    TInstanceTable& operator=(const TInstanceTable&) = delete;

    // The table goes with the library (FreeLibrary, or the end of the
    // process) when every instance is released. An instance still open then
    // is left to the system: destroying it would run qpdf code after qpdf's
    // own static objects are gone.
    ~TInstanceTable()
    {
        if (FInstances->empty())
            delete FInstances;
    }

    // A new instance; its identifier, 0 when it cannot be made.
    std::int32_t Add()
    {
        try {
            const std::int32_t id = FNextID++;
            FInstances->emplace(id, std::make_unique<TInstance>());
            return id;
        } catch (...) {
            return 0;
        }
    }

    // The instance, or null for an unknown identifier.
    TInstance* Find(std::int32_t id) const
    {
        const auto it = FInstances->find(id);
        return it == FInstances->end() ? nullptr : it->second.get();
    }

    // Releases the instance with everything it holds: 1, or 0 when unknown.
    std::int32_t Release(std::int32_t id)
    {
        try {
            return FInstances->erase(id) ? 1 : 0;
        } catch (...) {
            return 0;
        }
    }

    bool Empty() const { return FInstances->empty(); }

    // Runs the work of an entry on its instance; an unknown instance or any
    // exception gives `failure`.
    template <class R, class F>
    R Guarded(std::int32_t id, R failure, F&& work) const
    {
        try {
            TInstance* instance = Find(id);
            return instance ? work(*instance) : failure;
        } catch (...) {
            return failure;
        }
    }

private:
    using TMap = std::map<std::int32_t, std::unique_ptr<TInstance>>;
    TMap* FInstances = new TMap;
    std::int32_t FNextID = 1;
};

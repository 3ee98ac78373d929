#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// An ordered collection of values looked up by key: insertion order is kept, entries are
// read by position counted from 0, and removing an entry moves the later ones down.
// Lookups by key are linear; the collections of this program hold at most a few thousand
// entries and are read far more often by position than by key.
template <typename Key, typename Value>
class KeyedCollection {
public:
    std::size_t Count() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }

    // Adds Value under Key; false (and nothing changed) when Key is already present.
    bool Add(const Key& key, Value value) {
        if (Exists(key)) return false;
        items_.emplace_back(key, std::move(value));
        return true;
    }

    bool Exists(const Key& key) const { return IndexOf(key).has_value(); }

    std::optional<std::size_t> IndexOf(const Key& key) const {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i].first == key) return i;
        return std::nullopt;
    }

    Value* Find(const Key& key) {
        auto i = IndexOf(key);
        return i ? &items_[*i].second : nullptr;
    }
    const Value* Find(const Key& key) const {
        auto i = IndexOf(key);
        return i ? &items_[*i].second : nullptr;
    }

    Value& At(std::size_t index) { return items_.at(index).second; }
    const Value& At(std::size_t index) const { return items_.at(index).second; }
    const Key& KeyAt(std::size_t index) const { return items_.at(index).first; }

    bool Remove(const Key& key) {
        auto i = IndexOf(key);
        if (!i) return false;
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(*i));
        return true;
    }
    void RemoveAt(std::size_t index) { items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index)); }
    void Clear() { items_.clear(); }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::pair<Key, Value>> items_;
};

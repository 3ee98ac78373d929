#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// An ordered collection of values looked up by key: insertion order is kept, entries are
// read by position counted from 0, and removing an entry moves the later ones down.
// A hash index makes lookups by key constant-time; removal renumbers the later entries.
template <typename Key, typename Value>
class KeyedCollection {
public:
    std::size_t Count() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }

    // Adds Value under Key; false (and nothing changed) when Key is already present.
    bool Add(const Key& key, Value value) {
        if (index_.count(key)) return false;
        index_.emplace(key, items_.size());
        items_.emplace_back(key, std::move(value));
        return true;
    }

    bool Exists(const Key& key) const { return index_.count(key) != 0; }

    std::optional<std::size_t> IndexOf(const Key& key) const {
        auto it = index_.find(key);
        if (it == index_.end()) return std::nullopt;
        return it->second;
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
        RemoveAt(*i);
        return true;
    }
    void RemoveAt(std::size_t index) {
        index_.erase(items_.at(index).first);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        for (std::size_t i = index; i < items_.size(); ++i) index_[items_[i].first] = i;
    }
    void Clear() {
        items_.clear();
        index_.clear();
    }

    // Iteration in insertion order. Entries' values may be changed through it, never keys.
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::pair<Key, Value>> items_;
    std::unordered_map<Key, std::size_t> index_;
};

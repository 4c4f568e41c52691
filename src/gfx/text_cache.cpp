#include "gfx/text_cache.h"

namespace gfx {

TextLine* TextCache::find(std::uint64_t font_id, const std::string& text) {
    const auto found = index_.find(Key(font_id, text));
    if (found == index_.end()) {
        return nullptr;
    }
    entries_.splice(entries_.begin(), entries_, found->second);
    return &found->second->second;
}

TextLine& TextCache::insert(std::uint64_t font_id, const std::string& text, TextLine line) {
    Key key(font_id, text);
    const auto found = index_.find(key);
    if (found != index_.end()) {
        entries_.erase(found->second);
        index_.erase(found);
    }
    while (entries_.size() >= capacity) {
        index_.erase(entries_.back().first);
        entries_.pop_back();
    }
    entries_.emplace_front(key, std::move(line));
    index_.emplace(std::move(key), entries_.begin());
    return entries_.front().second;
}

void TextCache::clear() {
    index_.clear();
    entries_.clear();
}

}  // namespace gfx

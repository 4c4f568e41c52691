#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <utility>

#include "gfx/gl_texture.h"

namespace gfx {

// A rendered line of text, ready to draw.
struct TextLine {
    GlTexture texture;
    int width = 0;
    int height = 0;
};

// The most recently drawn lines of text of a context, so that text redrawn
// every frame is rendered once. Bounded: the least recently used line goes.
class TextCache {
public:
    static constexpr std::size_t capacity = 64;

    // The cached line, or nullptr; a hit becomes the most recently used.
    TextLine* find(std::uint64_t font_id, const std::string& text);
    TextLine& insert(std::uint64_t font_id, const std::string& text, TextLine line);
    std::size_t size() const { return entries_.size(); }
    void clear();

private:
    using Key = std::pair<std::uint64_t, std::string>;
    using Entries = std::list<std::pair<Key, TextLine>>;  // most recent first
    Entries entries_;
    std::map<Key, Entries::iterator> index_;
};

}  // namespace gfx

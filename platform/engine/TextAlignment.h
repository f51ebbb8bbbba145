#pragma once
// How lines of text sit in their box, shared by the TTF and the bitmap-font labels.

enum class TextAlignment { Left, Center, Right };
enum class VerticalTextAlignment { Top, Center, Bottom };

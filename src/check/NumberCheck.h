#pragma once

#include "TextCompare.h"

struct STextShape;

// The numbers of a text outside its placeholders and tags, each as its
// digits alone: "1,5" and "1.5", "10 000" and "10,000" are one number, and
// digits of any script count by their value (Arabic "٣" is 3).
std::vector<QString> NumbersOf(const STextShape& shape);

// A warning when both texts have numbers and the translation's, in any
// order, are not the reference's: "Level 3" translated "Stufe 4", one of two
// numbers dropped. A translation without any number may say it in words
// ("100% sure" → "Уверен"), and is left alone.
void CompareNumbers(const STextShape& reference, const STextShape& translation, TextFindingList* findings);

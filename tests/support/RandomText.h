#pragma once

#include <QString>

class QRandomGenerator;

// Up to six pieces a text may hold and a writer must keep: markup
// characters, white space and line breaks of every kind, character
// references as text, Cyrillic, CJK, characters outside the BMP.
QString RandomText(QRandomGenerator& random);

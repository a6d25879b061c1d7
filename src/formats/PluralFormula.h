#pragma once

#include "PluralCategory.h"

#include <QString>
#include <QVector>

#include <vector>

// gettext's plural formula, as the Plural-Forms header of a PO file holds it:
// "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : ...);", a C expression in n
// evaluated on unsigned long as libintl does.
class CPluralFormula
{
public:
    // False, with a Russian reason, for a header gettext would not read.
    bool Parse(const QString& header, QString* reason);
    int Count() const { return count; }
    // The form gettext picks for `n`; -1 where the formula divides by zero or
    // names a form past Count().
    int FormOf(unsigned long n) const;

private:
    struct SStep
    {
        char op; // 'n', '#' (number), '?' (jump unless), ':' (jump), or the operator
        unsigned long value;
    };
    std::vector<SStep> code; // postfix, with jumps for ?: && ||
    int count = 0;

    friend class CFormulaParser;
};

// The CLDR category of `language` that each form of `formula` stands for:
// the one most whole numbers up to 10 000 that take the form take. For
// Russian "one, few, many": CLDR's Other is fractions, which gettext has not.
QVector<EPluralCategory> CategoriesOfForms(const CPluralFormula& formula, const QString& language);

// The Plural-Forms value gettext's msginit writes for `language` ("pt_BR",
// "pt-BR" and "ru_RU" are looked up as gettext does, region first); for a
// language it does not list, the one or two forms of English or Japanese
// when CLDR's rules are those; else empty.
QString GettextPluralForms(const QString& language);

// The checks of a plural string: every category of each language has its
// form, no form stands for a category the language lacks, each form has the
// reference's placeholders, and forms differ where the language has several.

#include "ProjectCheck.h"

#include "CDataStorage.h"
#include "PluralRules.h"

#include <algorithm>

namespace {

QString FormName(EPluralCategory category)
{
    return QStringLiteral("форма «%1»").arg(PluralCategoryName(category));
}

} // namespace

const QVector<EPluralCategory>& CProjectCheck::CategoriesOfRank(int rank)
{
    if (pluralCategories.isEmpty())
        for (const QString& code : qAsConst(codes))
            pluralCategories.append(PluralCategoriesOf(code));
    return pluralCategories[rank];
}

void CProjectCheck::CheckPluralForms()
{
    for (int rank = 0; rank < codes.size(); ++rank)
        CheckFormsOf(rank);
}

// A language without any text is only untranslated, which the text checks say.
void CProjectCheck::CheckFormsOf(int rank)
{
    const QString& code = codes[rank];
    const STextExtra* extra = TextExtraOf(element, code);
    const QString other = element->texts.value(code);
    const bool anyForm = extra && std::any_of(extra->forms.cbegin(), extra->forms.cend(),
                                              [](const QString& form) { return !form.isEmpty(); });
    if (other.isEmpty() && !anyForm)
        return;
    const QVector<EPluralCategory>& categories = CategoriesOfRank(rank);
    bool alike = categories.size() > 1;
    for (EPluralCategory category : categories) {
        const QString form = FormOf(element, code, category);
        if (form.isEmpty()) {
            AddProblem(rank, ESeverity::Error, EProblemKind::MissingForm, code,
                       QStringLiteral("нет формы «%1» (%2)")
                           .arg(PluralCategoryName(category), PluralExamples(code, category)));
            alike = false;
            continue;
        }
        alike = alike && form == other;
        if (category != EPluralCategory::Other)
            CompareForm(rank, category, form);
    }
    if (extra)
        for (auto form = extra->forms.cbegin(); form != extra->forms.cend(); ++form)
            if (!categories.contains(form.key()))
                AddProblem(rank, ESeverity::Warning, EProblemKind::ExtraForm, code,
                           QStringLiteral("%1 лишняя: в языке «%2» такого числа нет, игра её не покажет")
                               .arg(FormName(form.key()), code));
    if (alike)
        AddProblem(rank, ESeverity::Warning, EProblemKind::SamePlurals, code,
                   QStringLiteral("все %1 формы одинаковы: число не меняет текст").arg(categories.size()));
}

// A form against the reference's Other. A category of one number (English
// one: 1) may say the number in words and leave its placeholder out; Russian
// one is 1, 21, 31…, so there the number must stay.
void CProjectCheck::CompareForm(int rank, EPluralCategory category, const QString& form)
{
    textFindings.clear();
    ScanText(form, &shape);
    if (referenceHasText && rank != referenceRank) {
        const STextShape* against = &referenceShape;
        const QString number = NumberPlaceholderOf(element);
        if (!number.isEmpty() && !form.contains(number) && PluralCategoryIsOneNumber(codes[rank], category)) {
            formReference = referenceShape;
            const auto token = std::find_if(formReference.tokens.begin(), formReference.tokens.end(),
                                            [&](const SToken& t) { return formReference.Piece(t) == number; });
            if (token != formReference.tokens.end())
                formReference.tokens.erase(token);
            formReference.kinds = 0;
            for (const SToken& t : formReference.tokens)
                formReference.kinds |= quint16(1u << int(t.kind));
            against = &formReference;
        }
        const size_t before = textFindings.size();
        CompareWithReference(*against, shape, reference, &textFindings, syntax);
        // The same words as the reference's Other are a plural form, not an
        // untranslated text, and a form may write its number ("1 Münze").
        textFindings.erase(std::remove_if(textFindings.begin() + long(before), textFindings.end(),
                                          [](const STextFinding& f) {
                                              return f.kind == EProblemKind::Untranslated
                                                  || f.kind == EProblemKind::Numbers;
                                          }),
                           textFindings.end());
    }
    for (STextFinding& finding : textFindings)
        finding.message = FormName(category) + QStringLiteral(": ") + finding.message;
    FindTextDamage(shape, FormName(category), &textFindings);
    AddTextFindings(rank, codes[rank]);
}

/*
 * Plans which empty texts the memory can fill, without changing the project, and decides the state
 * each filled text would get. PlanPretranslation takes the best match for each string; its plan
 * points to the project's groups and elements, so it has to be used while they live.
 */
#include "Pretranslation.h"

#include "CDataStorage.h"
#include "GroupWalk.h"
#include "TranslationMemory.h"

SPretranslationPlan PlanPretranslation(const CDataStorage& store, const CTranslationMemory& memory,
                                       const QString& language, int minScore)
{
    SPretranslationPlan plan;
    const QString reference = store.languages.value(0);
    if (reference.isEmpty() || language == reference)
        return plan;
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        for (SElement* element : qAsConst(group->elements)) {
            const QString source = element->texts.value(reference);
            if (element->key.isEmpty() || source.isEmpty() || !element->texts.value(language).isEmpty()
                || IsPlural(element))
                continue;
            // Five matches rather than one, so that a rival translation of the same score can show
            // up behind the best.
            const std::vector<SMemoryMatch> matches = memory.Lookup(source, reference, language, minScore, 5);
            if (matches.empty()) {
                ++plan.withoutMatch;
                continue;
            }
            const SMemoryMatch& best = matches.front();
            SPretranslation fill{group, element, best.target, best.score, best.origin, best.source};
            // Scores of 90, 90 and 80 with different targets set the flag; 90 and 80 do not.
            for (const SMemoryMatch& other : matches)
                fill.otherTranslations = fill.otherTranslations
                    || (other.score == best.score && other.target != best.target);
            plan.fills.push_back(std::move(fill));
        }
    });
    return plan;
}

std::optional<STextExtra> PretranslatedExtra(const SPretranslation& fill, bool review)
{
    // Only equal texts score 100, so the source kept here differs from the string's own.
    if (fill.score < 100)
        return STextExtra(ETextState::NeedsReview, fill.matchedSource);
    if (review || fill.otherTranslations)
        return STextExtra(ETextState::NeedsReview);
    return std::nullopt;
}

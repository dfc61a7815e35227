/*
 * Maps selector indices to rows of kEditions and builds the screenshot listing masks from a row's
 * stored path parts. editionAt bounds-checks the index, screenshotEditionFor falls back to the row
 * kEditionListedWhenNoneSelected names, and both mask functions read whichever row that yields.
 */
#include "installation/Editions.h"

#include "platform/Paths.h"

namespace pelmorra {

// Keeps the fallback row that screenshotEditionFor indexes directly inside the table.
static_assert(kEditionListedWhenNoneSelected >= 0 && kEditionListedWhenNoneSelected < kEditionCount);

const Edition* editionAt(GameEdition index)
{
    if (index < 0 || index >= kEditionCount)
        return nullptr;
    return &kEditions[static_cast<std::size_t>(index)];
}

std::string joined(const std::array<std::string_view, 2>& parts)
{
    return paths::join({parts[0], parts[1]});
}

const Edition& screenshotEditionFor(GameEdition edition)
{
    if (const Edition* selected = editionAt(edition))
        return *selected;
    return kEditions[kEditionListedWhenNoneSelected];
}

std::string screenshotMaskFor(GameEdition edition)
{
    return joined(screenshotEditionFor(edition).screenshotMask);
}

std::vector<std::string> screenshotMasksFor(GameEdition edition)
{
    const Edition& listed = screenshotEditionFor(edition);
    std::vector<std::string> masks{screenshotMaskFor(edition), joined(listed.pngMask)};
    // The third mask comes only from a real selection; an empty first part marks a row that has
    // none.
    if (const Edition* selected = editionAt(edition); selected && !selected->furtherPngMask[0].empty()) {
        const auto& parts = selected->furtherPngMask;
        masks.push_back(paths::join({parts[0], parts[1], parts[2]}));
    }
    return masks;
}

} // namespace pelmorra

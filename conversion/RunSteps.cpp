#include "conversion/RunSteps.h"

#include "conversion/BmpToJpg.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace pelmorra::runsteps {

namespace {
// The destination text as the window holds it now. It may have been edited during the run, so
// it gets its separator here too: a target is never glued onto the folder's name.
std::string destinationFolder(const ConversionHost& host)
{
    return paths::withTrailingSeparator(host.destinationText());
}
} // namespace

std::string freeName(const std::string& path, TakenNames* names)
{
    if (names != nullptr)
        return names->freeName(path);
    return fs::fileExists(path) ? UniqueFileName(path) : path;
}

std::string jpegTarget(const ConversionHost& host, const std::string& source, int option, OutputFormat format)
{
    const std::string extension = OutputExtension(format);
    return option == kConvertBeside
               ? paths::replaceExtension(source, extension)
               : destinationFolder(host) + paths::replaceExtension(paths::namePart(source), extension);
}

void removeAbandonedFiles(const std::string& folder, TakenNames* names)
{
    if (names != nullptr)
        names->removeAbandonedFiles(folder);
    else
        fs::removeAbandonedFiles(folder);
}

bool alreadyInFormat(const std::string& source, int option, OutputFormat format)
{
    return option != kMoveBitmap && format != OutputFormat::Jpeg &&
           text::equalIgnoringCase(paths::extension(source), OutputExtension(format));
}

void leaveInFormat(const std::string& source, ScreenShotOutcome& outcome)
{
    outcome.target = source;
    guarded(outcome, source, [] { throw Error("The screenshot is in the chosen format already; it stays."); });
}

namespace {
// The path in its folder's real spelling, the name as given: for a name the run's names hold
// free in any spelling.
std::string spelt(const std::string& path)
{
    return fs::resolve(paths::folderPart(path)) + paths::namePart(path);
}

// Moves or renames to the chosen free name of `name` or, when another program takes it
// meanwhile, to the next free one. The new name is returned.
std::string moveToFreeName(const std::string& from, const std::string& chosen, const std::string& name,
                           TakenNames* names)
{
    const std::string moved = TakeFreeName(chosen, name, [&](const std::string& target) {
        if (names == nullptr || target != chosen)
            return fs::moveIfFree(from, target);
        if (fs::moveIfFree(from, fs::Resolved{spelt(target)}))
            return true;
        names->add(target); // taken by another program since the names were read
        return false;
    });
    if (names != nullptr) {
        names->remove(from);
        names->add(moved);
    }
    return moved;
}
} // namespace

void moveBitmap(const ConversionHost& host, const std::string& source, ScreenShotOutcome& outcome, StampPattern stamp,
                TakenNames* names)
{
    const std::string folder = destinationFolder(host);
    std::string target = folder + paths::namePart(source);
    if (host.renameChecked())
        target = folder + FileTimestampName(source, stamp) + paths::extension(source);
    outcome.target = freeName(target, names);
    guarded(outcome, source, [&] {
        try {
            outcome.target = moveToFreeName(source, outcome.target, target, names);
        } catch (const Error&) {
            if (!fs::entryExists(source))
                throw SourceTaken(source + " was moved by another run.");
            throw;
        }
    });
}

void convertInto(TBmpToJpeg& converter, const std::string& source, ScreenShotOutcome& outcome,
                 const ConversionChoices& choices, TakenNames* names)
{
    const std::string chosen = outcome.target;
    converter.BmpFile = source;
    converter.JpegFile = chosen;
    converter.TargetNameFree = names != nullptr; // the name was chosen from them
    converter.Format = choices.format;
    converter.Quality = choices.jpegQuality;
    // A file that has the name by now was made by someone else: it stays, the JPEG takes the next name.
    converter.WhenTargetExists = TBmpToJpeg::ExistingTarget::Keep;
    converter.ClaimSource = true; // another run converting it at the same time leaves it to this one
    converter.Convert();
    outcome.target = converter.JpegFile;
    outcome.written = std::move(converter.WrittenFile);
    outcome.read = std::move(converter.ReadFile);
    if (names != nullptr) {
        names->add(outcome.target);
        if (outcome.target != chosen)
            names->add(chosen); // another program took it meanwhile
    }
}

void renameAfterTimestamp(const std::string& source, ScreenShotOutcome& outcome, StampPattern stamp, TakenNames* names)
{
    const std::string stamped =
        paths::folderPart(outcome.target) + FileTimestampName(source, stamp) + paths::extension(outcome.target);
    outcome.target = moveToFreeName(outcome.target, freeName(stamped, names), stamped, names);
}

void deleteWhenDone(const std::string& source, ScreenShotOutcome& outcome, Originals originals, TakenNames* names)
{
    if (flushForDeletion(source, outcome, originals))
        deleteSource(source, outcome, originals, names);
    letGo(outcome);
}

void letGo(ScreenShotOutcome& outcome)
{
    outcome.written.reset();
    outcome.read.reset();
}

bool flushForDeletion(const std::string& source, ScreenShotOutcome& outcome, Originals originals, bool flushFolder)
{
    // A move took the source along: nothing is left to delete, and a file that has its name now
    // is another one. A source the player keeps needs its result on the disk no sooner than
    // any other file.
    if (outcome.failed || outcome.moved || !outcome.written || !outcome.read || originals == Originals::Keep)
        return false;
    if (!outcome.written->isAt(outcome.target)) {
        outcome.keptReason = "the JPEG " + outcome.target + " is no longer the file written from it.";
        return false;
    }
    if (!outcome.read->isAt(source))
        return false; // gone, or another file by now
    guarded(outcome, source, [&] {
        if (flushFolder)
            fs::flushToDisk(outcome.target);
        else
            fs::flushFileToDisk(outcome.target);
    });
    return !outcome.failed;
}

void deleteSource(const std::string& source, ScreenShotOutcome& outcome, Originals originals, TakenNames* names)
{
    if (originals == Originals::Keep)
        return;
    try {
        if (originals == Originals::Trash)
            fs::moveToTrashOrThrow(source);
        else
            fs::deleteFileOrThrow(source);
        outcome.sourceDeleted = true;
        if (names != nullptr)
            names->remove(source);
    } catch (const std::exception& error) {
        outcome.keptReason = error.what();
    }
}

void addToReport(RunReport& report, const std::string& source, const ScreenShotOutcome& outcome)
{
    if (outcome.failed) {
        report.failures.push_back({source, outcome.reason});
        return;
    }
    ++report.handled; // a file another run handled counts as handled too
    if (!outcome.keptReason.empty())
        report.kept.push_back({source, outcome.keptReason});
}

} // namespace pelmorra::runsteps

#pragma once

#include <string>

#include "installation/Editions.h"
#include "installation/FurtherPlaces.h"
#include "TestFiles.h"

// A player's home below a temporary folder, filled with the layouts of game runners and native
// installs from small fixture files (tests/installation/fixtures/homes).
namespace pelmorra::test {

class FakeHome {
public:
    FakeHome();

    // The home, without a trailing separator; the default Wine prefix is <home>/.wine.
    const std::string& path() const { return home_; }
    std::string operator/(const std::string& relative) const { return home_ + "/" + relative; }
    DiscoveryPlaces places() const { return {home_, home_ + "/.wine"}; }
    // A folder beside the home, outside it.
    std::string outside(const std::string& relative) const { return root_ / relative; }

    // Makes a Wine prefix at the path with drive C: linked to drive_c, as Wine sets it up; returns it.
    std::string prefix(const std::string& path) const;
    // Puts the edition's executable below a game folder (system/UT2004.exe ...); returns the folder.
    std::string game(const std::string& folder, GameEdition edition) const;
    // Writes a fixture file at the path, its @HOME@ and /home/player standing for the home and
    // @LIBRARY@ for `library`.
    void put(const std::string& path, const std::string& fixtureName, const std::string& library = "") const;
    void write(const std::string& path, const std::string& text) const;

private:
    TempFolder root_;
    std::string home_;
};

} // namespace pelmorra::test

#pragma once

#include "version/uVersion.h"

#include <ostream>
#include <string>

// What GetVersionInfo makes of a file, for the tests that read executables and built files.
namespace pelmorra::test {

struct Reading {
    bool result;
    VersionQuad quad;
    std::string label;
    friend bool operator==(const Reading&, const Reading&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Reading& r)
    {
        return out << r.result << ' ' << r.quad.major << '.' << r.quad.minor << '.' << r.quad.release << '.'
                   << r.quad.build << " \"" << r.label << '"';
    }
};

// Starts from outputs that hold something, so that a routine that leaves one alone is caught.
inline Reading readVersion(const std::string& file)
{
    Reading r{false, {-5, -5, -5, -5}, "stale"};
    r.result = GetVersionInfo(file, r.quad.major, r.quad.minor, r.quad.release, r.quad.build, r.label);
    return r;
}

} // namespace pelmorra::test

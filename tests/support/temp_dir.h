#pragma once
// A fresh folder under the system temp directory, removed with everything in it
// when the object goes away.
#include <string>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Path of `name` inside the folder (nothing is created).
    std::string file(const std::string& name) const;

private:
    std::string path_;
};

}  // namespace testsupport

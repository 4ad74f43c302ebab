// Temporary host folders for the DOS layer's tests, removed again afterwards.
#pragma once
#include <gtest/gtest.h>

#include <string>

class DosTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Host helpers, relative to the temporary folder.
    std::string host(const std::string& relative) const { return base + "/" + relative; }
    void make_folder(const std::string& relative) const;
    void write_host(const std::string& relative, const std::string& bytes) const;
    std::string read_host(const std::string& relative) const;  // "<missing>" when absent
    void link(const std::string& target, const std::string& relative) const;

    std::string base;  // realpath of the temporary folder
};

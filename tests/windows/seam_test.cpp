// The Windows side of the platform's own seams, run under Wine: whole-file reading (regular
// files up to the limit; directories, devices and pipes refused without waiting) and the path
// mapping. A plain program: one line per failed check, exit code 1 when any failed.
#include <platform_file.h>
#include <platform_path.h>

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Check raises the count and goes on, so one run reports every failed check; main reads it at the
// end for the closing line and the exit code.
int failures = 0;

void Check(bool ok, const std::string& what) {
    if (!ok) {
        std::printf("FAILED: %s\n", what.c_str());
        ++failures;
    }
}

const char* Name(platform::FileStatus status) {
    return platform::FileStatusText(status);
}

// Makes two checks of one read: the status, and that the data pointer is non-null exactly when the
// status is kOk. The second goes by the status received, not the expected one, so a wrong status
// alone does not fail twice.
void CheckStatus(const std::string& path, size_t limit, platform::FileStatus expected) {
    platform::FileBytes bytes;
    const platform::FileStatus got = platform::ReadWholeFile(path.c_str(), limit, &bytes);
    Check(got == expected, path + ": expected " + Name(expected) + ", got " + Name(got));
    Check((bytes.data() != nullptr) == (got == platform::FileStatus::kOk),
          path + ": bytes only on success");
}

// Refused, whether at the open or at the look at what was opened.
void CheckRefused(const std::string& path) {
    platform::FileBytes bytes;
    const platform::FileStatus got = platform::ReadWholeFile(path.c_str(), 1 << 20, &bytes);
    Check(got == platform::FileStatus::kNotRegular || got == platform::FileStatus::kOpenFailed,
          path + ": refused, got " + Name(got));
    Check(bytes.data() == nullptr, path + ": no bytes");
}

// Returns the path even when the file could not be opened, so callers can nest the call; the
// failure is already counted by then. Binary mode keeps "\r\n" and zero bytes as given.
std::string Write(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    Check(file != nullptr, "cannot write " + path);
    if (file) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

void RegularFiles(const std::string& root) {
    // The length is spelled out because the text holds a zero byte, where a plain C string would
    // end: 8 + 2 + 8 + 1 + 11 = 30.
    const std::string text("line one\r\nline two\0with a zero", 30);
    const std::string path = Write(root + "\\file.bin", text);
    platform::FileBytes bytes;
    Check(platform::ReadWholeFile(path.c_str(), 100, &bytes) == platform::FileStatus::kOk,
          "a regular file reads");
    Check(std::string(bytes.data(), bytes.size()) == text, "every byte, none translated");
    // The index is one past the counted bytes, so the terminator must be there without being part
    // of size().
    Check(bytes.data()[bytes.size()] == '\0', "a '\\0' after the bytes");
    // The limit is inclusive: 30 bytes pass with a limit of 30 and are too large for 29.
    CheckStatus(path, text.size(), platform::FileStatus::kOk);
    CheckStatus(path, text.size() - 1, platform::FileStatus::kTooLarge);
    const std::string empty = Write(root + "\\empty.bin", "");
    CheckStatus(empty, 0, platform::FileStatus::kOk);
    // The buffer still holds the 30 bytes read above, so this also shows that a second read
    // replaces the earlier content, and that empty content is told from failure by a non-null
    // pointer.
    Check(platform::ReadWholeFile(empty.c_str(), 0, &bytes) == platform::FileStatus::kOk &&
              bytes.data() && bytes.size() == 0,
          "an empty file gives \"\"");
    // Forward slashes serve as well as backslashes.
    std::string forward = path;
    for (char& c : forward)
        if (c == '\\')
            c = '/';
    CheckStatus(forward, 100, platform::FileStatus::kOk);
    CheckStatus(root + "\\absent.bin", 100, platform::FileStatus::kOpenFailed);
    // A missing parent folder must give the same status as a missing file, and so must the empty
    // path below.
    CheckStatus(root + "\\absent\\below.bin", 100, platform::FileStatus::kOpenFailed);
    CheckStatus("", 100, platform::FileStatus::kOpenFailed);
}

void NotFiles(const std::string& root) {
    const std::string folder = root + "\\folder";
    Check(CreateDirectoryA(folder.c_str(), nullptr) != 0, "cannot make a folder");
    // Here the exact status counts: a folder has to be recognised as not regular, not just fail to
    // open.
    CheckStatus(folder, 1 << 20, platform::FileStatus::kNotRegular);
    CheckStatus("NUL", 1 << 20, platform::FileStatus::kNotRegular);
    CheckRefused("CON"); // without a console of its own the process cannot even open it
    // A pipe that nobody writes to: a read that waited would hang here.
    const char* pipeName = "\\\\.\\pipe\\quorvane-seam-test";
    // Outbound means this end writes and a client reads, so a reader's open can succeed and only
    // the read would wait. The handle stays open until CheckRefused is done, or the name would be
    // gone.
    HANDLE pipe = CreateNamedPipeA(pipeName, PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                   4096, 4096, 0, nullptr);
    // Without this check a pipe that was never made would still count as refused, through
    // kOpenFailed.
    Check(pipe != INVALID_HANDLE_VALUE, "cannot make a pipe");
    CheckRefused(pipeName);
    if (pipe != INVALID_HANDLE_VALUE)
        CloseHandle(pipe);
}

void Paths() {
    // On Windows both mapping functions must hand the text back unchanged: separators, doubled
    // slashes and letter case alike.
    Check(platform::HostPath("data\\objects\\qvn\\qvn.txt") == "data\\objects\\qvn\\qvn.txt",
          "a Windows path stays as written");
    Check(platform::HostPath("log//logfile.log") == "log//logfile.log", "doubled slashes stay");
    Check(platform::HostPath(nullptr).empty(), "no path is \"\"");
    Check(platform::ResolvePath("Data\\OBJECTS") == "Data\\OBJECTS",
          "case is left to the file system");
}

// The program's icon, resource 101, read from the program file itself.
void ProgramIcon(const char* program) {
    // Loading as a data file gives access to the resources without running any of the program's
    // code.
    HMODULE module = LoadLibraryExA(program, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    Check(module != nullptr, std::string("cannot open ") + program);
    if (!module)
        return;
    Check(FindResourceA(module, MAKEINTRESOURCEA(101), MAKEINTRESOURCEA(14)) != nullptr,
          "an icon group 101 in the program"); // 14: RT_GROUP_ICON
    // Loaded without LR_SHARED, so the icon belongs to this function and has to be destroyed
    // below.
    HICON icon =
        static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(101), IMAGE_ICON, 32, 32, 0));
    Check(icon != nullptr, "icon 101 loads at 32 x 32");
    ICONINFO info = {};
    // GetIconInfo makes new bitmaps for the colour and the mask, and the caller must delete both.
    if (icon && GetIconInfo(icon, &info)) {
        BITMAP colour = {};
        // A black-and-white icon has no colour bitmap, so the handle is tested before it is
        // measured.
        Check(info.hbmColor && GetObjectA(info.hbmColor, sizeof colour, &colour) &&
                  colour.bmWidth == 32 && colour.bmHeight == 32 && colour.bmBitsPixel == 32,
              "a 32 x 32 icon in 32-bit colour");
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
    }
    if (icon)
        DestroyIcon(icon);
    FreeLibrary(module);
}

} // namespace

int main(int argc, char** argv) {
    char temp[MAX_PATH];
    char root[MAX_PATH];
    // With 0 as the number, Windows picks an unused name and creates an empty file under it, which
    // is why it must be deleted before the folder can be made.
    if (!GetTempPathA(MAX_PATH, temp) || !GetTempFileNameA(temp, "qvs", 0, root)) {
        std::printf("FAILED: no temporary directory\n");
        return 1;
    }
    DeleteFileA(root); // the name is reserved as a file; a directory takes its place
    if (!CreateDirectoryA(root, nullptr)) {
        std::printf("FAILED: cannot make %s\n", root);
        return 1;
    }
    RegularFiles(root);
    NotFiles(root);
    Paths();
    // A missing argument counts as a failure, so the icon checks cannot drop out unnoticed.
    if (argc > 1)
        ProgramIcon(argv[1]);
    else
        Check(false, "no program named to read the icon of");
    const std::string base = root;
    // RemoveDirectoryA takes only empty directories, so the files and the inner folder go before
    // the root.
    for (const char* name : {"\\file.bin", "\\empty.bin"})
        DeleteFileA((base + name).c_str());
    RemoveDirectoryA((base + "\\folder").c_str());
    RemoveDirectoryA(root);
    // The second text has no conversion, and printf ignores the spare argument.
    std::printf(failures ? "%d checks failed\n" : "all checks passed\n", failures);
    return failures ? 1 : 0;
}

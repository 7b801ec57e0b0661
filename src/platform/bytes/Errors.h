#pragma once

// The class library's error types, raised for platform failures with the platform's own texts;
// and EBadInput, the one kind of bad input that is raised rather than recorded.

#include <stdexcept>
#include <string>

namespace loamgraft {

// Bad input: a file that cannot serve (a height field that is unreadable, colour, all void, of
// a shape the fit refuses), with a message for the user that names the file and the reason.
// It is no platform failure and derives from none: only the programs' edges catch it (the
// command line's main, the window's commands), which tell it apart from the platform's faults
// (out of memory, a file that cannot be opened or created), so that the window shows those in
// the platform's box and never as a bad file. Readers that record their faults (the project,
// the Targa decoder) raise nothing for bad input.
class EBadInput : public std::runtime_error {
public:
    explicit EBadInput(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A file could not be opened for reading.
class EFOpenError : public Exception {
public:
    explicit EFOpenError(const std::string& fileName) : Exception("Cannot open file " + fileName) {}
};

// A file could not be created or replaced; where more is known than that, the reason follows
// the name ("Cannot create file NAME: held by another program").
class EFCreateError : public Exception {
public:
    explicit EFCreateError(const std::string& fileName) : Exception("Cannot create file " + fileName) {}
    EFCreateError(const std::string& fileName, const char* reason)
        : Exception("Cannot create file " + fileName + ": " + reason)
    {}
};

// The reasons a save gives beside "Cannot create file NAME".
inline constexpr char kHeldByAnotherProgram[] = "held by another program";
inline constexpr char kNameTooLong[] = "the name is too long";
inline constexpr char kEncryptionNotKept[] = "the file is encrypted, and its new content cannot be";
inline constexpr char kAttributesNotKept[] = "the file is hidden or a system file, and its new content cannot be";

// A file holds more than one block may (see kMaxBlockBytes); found before the memory is asked for
// where the size is known, else as soon as the data passes the limit.
class EFileTooLarge : public Exception {
public:
    explicit EFileTooLarge(const std::string& fileName) : Exception("File " + fileName + " is too large") {}
};

// Writing to a file that was created failed part-way (a full disk, a file-size limit).
class EWriteError : public Exception {
public:
    EWriteError() : Exception("Stream write error") {}
};

// An embedded or loaded bitmap is malformed.
class EInvalidGraphic : public Exception {
public:
    EInvalidGraphic() : Exception("Bitmap image is not valid") {}
};

// A bitmap operation that the bitmap's state does not allow.
class EInvalidGraphicOperation : public Exception {
public:
    explicit EInvalidGraphicOperation(const std::string& message) : Exception(message) {}
};

// A value or object that cannot be turned into what was asked for.
class EConvertError : public Exception {
public:
    explicit EConvertError(const std::string& message) : Exception(message) {}
};

// An operation that the object's state or the platform does not allow.
class EInvalidOperation : public Exception {
public:
    explicit EInvalidOperation(const std::string& message) : Exception(message) {}
};

class EOutOfMemory : public Exception {
public:
    EOutOfMemory() : Exception("Out of memory") {}
};

// The most memory one block may take because a file says so. Beyond it the platform reports
// out of memory, as the 32-bit platform the file formats were made for would have.
inline constexpr long long kMaxBlockBytes = 1LL << 30;

// The limit in force: kMaxBlockBytes, unless the services lower it (Services::maxBlockBytes).
long long MaxBlockBytes();

// Raises EOutOfMemory when a block of `bytes` (computed in 64 bits by the caller) would pass
// the limit, or is negative because the computation overflowed.
void CheckBlockSize(long long bytes);

// The size of a block of `count` items of `itemBytes` each (both at least 0), raising
// EOutOfMemory when it would pass the limit; the product is never formed when it could overflow.
long long BlockBytes(long long count, long long itemBytes);

}  // namespace loamgraft

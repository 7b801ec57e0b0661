// The injection on arbitrary project bytes with a fixed 257 x 257 map: a written file has the
// input's length and differs from it only inside one map's 264196 bytes. Each input is tried in
// one of the four combinations of map and conversion, chosen by its length, so that a run costs
// one injection and the combinations still all come up.

#include "FuzzSupport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/bytes/Errors.h"
#include "platform/bytes/Services.h"
#include "project/MVAPrjFile.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const loamgraft::TBitmap& Picture()
{
    static const auto picture = [] {
        auto p = std::make_unique<loamgraft::TBitmap>();
        p->SetPixelFormat(loamgraft::TPixelFormat::pf24bit);
        p->SetSize(257, 257);
        for (int y = 0; y < 257; ++y)
            for (int x = 0; x < 257 * 3; ++x)
                p->ScanLine(y)[x] = static_cast<std::uint8_t>(x * 7 + y);
        return p;
    }();
    return *picture;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    loamgraft::fuzz::LimitMemory();
    loamgraft::Services services = loamgraft::CurrentServices();
    services.messageBox = [](void*, const std::string&, const std::string&, unsigned) { return 1; };
    loamgraft::SetServices(std::move(services));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > loamgraft::fuzz::kMaxInput)
        return -1;
    const std::string in = loamgraft::fuzz::WriteScratchFile(data, size);
    const std::string out = loamgraft::fuzz::WriteScratchFile(nullptr, 0, "output");
    std::unique_ptr<loamgraft::TMVAProject> project;
    try {
        project = std::make_unique<loamgraft::TMVAProject>(in);
    } catch (const loamgraft::Exception&) {
        return 0;
    }
    const std::size_t combination = size % 4;
    std::remove(out.c_str());
    bool written = false;
    try {
        written = project->InjectAndSave(out, Picture(), combination & 1, combination & 2);
    } catch (const loamgraft::Exception&) {
    }
    const std::vector<std::uint8_t> result = loamgraft::fuzz::ReadBack(out);
    if (!written) {
        if (!result.empty())
            std::abort();  // nothing may be written when the map is not found or saving failed
        return 0;
    }
    if (result.size() != size || !loamgraft::fuzz::DiffersWithin(result.data(), data, size, 264196))
        std::abort();
    return 0;
}

#include "Pictures.h"

#include "platform/core/Bitmap.h"
#include "platform/core/Errors.h"
#include "platform/core/MemoryStream.h"

#include <QFile>

#include <string>

namespace loamgraft {

std::unique_ptr<TBitmap> LoadPicture(std::string_view name)
{
    const std::string path = ":/pictures/" + std::string(name);
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(path);
    const QByteArray bytes = file.readAll();
    TMemoryStream stream;
    stream.Assign(bytes.constData(), bytes.size());
    auto picture = std::make_unique<TBitmap>();
    picture->LoadFromStream(stream);
    return picture;
}

}  // namespace loamgraft

/*
 * Gives both chart bases one shared load(). The explicit instantiations at the end pair with the
 * extern declarations in the header.
 */
#include "ForeignChart.h"

template<class Base> int ForeignChart<Base>::load(const char* path, bool headerOnly) {
    // A loaded chart is not read again; a null path reuses the path already in the record.
    if (this->isLoaded()) return ChartLoad::Ok;
    this->unload();
    if (path) {
        this->record.set_path(path);
        this->setFolder(chartFolderOf(path));
    }
    beforeReading();
    const std::shared_ptr<const ChartFile> file = ChartFile::read(this->record.path(), textDecoding());
    if (!file) return ChartLoad::Unreadable;
    const int code = read(file->text(), headerOnly);
    if (code == ChartLoad::Ok && !headerOnly) this->setFileHash(file->md5());
    return code;
}

template class ForeignChart<VtChart>;
template class ForeignChart<MultiChart>;

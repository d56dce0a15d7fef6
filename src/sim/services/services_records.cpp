// The built defaults of the services record.
#include "sim/services/services_records.h"

#include <vector>

#include "pdu/file.h"
#include "sim/devices/catalogue.h"
#include "sim/services/applications/mail_records.h"

namespace qmx {

// Also what a saved record without ftp_users reads as, so a change here changes those devices as
// well.
std::vector<FtpUser> default_ftp_users() {
  return {FtpUser{.name = "ruvel",
                  .password = "ruvel",
                  .write = true,
                  .read = true,
                  .delete_ = true,
                  .rename = true,
                  .list = true}};
}

std::vector<FileData> default_server_files() {
  return {FileData::text_file("sampleFile.txt",
                              "This is a sample text file. Copy it to a server with ftp or tftp.\n")};
}

// Walks the whole catalogue on each call, and building a Services with its default tftp_files
// makes that call.
std::vector<FileData> default_image_files() {
  std::vector<FileData> files;
  for (const DeviceModel& model : device_catalogue()) {
    if (model.kind != DeviceKind::Switch && model.kind != DeviceKind::L3Switch &&
        model.kind != DeviceKind::Router) {
      continue;
    }
    // Names are not compared, so two models that share an image name give two entries.
    files.push_back(FileData::sized(ios_image_name(model), ios_image_size(model)));
  }
  return files;
}

}  // namespace qmx

#pragma once

// The worker program: one automation object per process, served on the Qt event loop until
// the client releases it.
//
// Methods of the image-saving worker (Halvisk, class clsPicSave):
//   Config(string strNoteFont, int intWorkModel, string strWorkDisk, string strMainAppDataPath)
//   SavePic(int lngId, string strDbFile, int intLenUnit, int intPicNote_Hold [, string strDbPassword])
// Methods of the print worker (Marlosk, class clsPicPrint):
//   Config(string strPrinterName, string strNoteFont, string strMainAppDataPath [, string strWorkDisk]) -> bool
//   SavePic as above.
// Event of both: Progress(string strErrInfo), "" for success.
// Event of both, raised by the image-saving worker only: Notice(string text), before the Progress
// of a finished job, naming what stays hidden beside its sheet.
// The database password travels only over the channel; without it the worker uses the
// installation's setting.
namespace WorkerServer {

enum class Worker { Print, Save };

// main() of a worker program.
int Run(int argc, char** argv, Worker worker);

}  // namespace WorkerServer

// Marlosk (WORKER_PRINT) and Halvisk: the same program built twice.
#include "workers/WorkerServer.h"

int main(int argc, char** argv) {
#ifdef WORKER_PRINT
    return WorkerServer::Run(argc, argv, WorkerServer::Worker::Print);
#else
    return WorkerServer::Run(argc, argv, WorkerServer::Worker::Save);
#endif
}

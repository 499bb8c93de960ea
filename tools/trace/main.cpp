// fractal-trace: replays events from standard input and prints every drawing operation.
#include "raster/rastercanvas.h"
#include "trace/traceplayer.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

namespace {

constexpr int kUsageError = 2;

int usage(const char* message) {
    std::fprintf(stderr,
                 "fractal-trace: %s\nusage: fractal-trace [--png FILE] [--scale S] < events\n",
                 message);
    return kUsageError;
}

} // namespace

int main(int argc, char* argv[]) {
    const char* pngPath = nullptr;
    double scale = 1.0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
            pngPath = argv[++i];
        } else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            char* end = nullptr;
            scale = std::strtod(argv[++i], &end);
            if (*end != '\0' || !(scale > 0 && scale <= 8)) {
                return usage("--scale needs a number above 0 and at most 8");
            }
        } else {
            return usage((std::string("unknown argument ") + argv[i]).c_str());
        }
    }

    std::unique_ptr<RasterCanvas> raster;
    if (pngPath) {
        raster = std::make_unique<RasterCanvas>(scale);
    }

    TraceLog log(stdout);
    TracePlayer player(log, raster.get());
    std::string line;
    std::string error;
    int status = 0;
    for (int number = 1; std::getline(std::cin, line); ++number) {
        if (!player.play(line, error)) {
            log.flush();
            std::fprintf(stderr, "line %d: %s\n", number, error.c_str());
            status = kUsageError;
            break;
        }
    }
    log.flush();

    if (raster && !raster->image().save(QString::fromLocal8Bit(pngPath), "PNG")) {
        std::fprintf(stderr, "fractal-trace: cannot write %s\n", pngPath);
        return status ? status : 1;
    }
    return status;
}

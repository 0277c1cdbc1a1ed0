#pragma once

#include "graphics/LogoEnvironment.h"
#include "graphics/LogoMesh.h"

#include <memory>

// The app's logo mesh and its baked environment, made once per benchmark program and kept to its
// end (the bake takes seconds).
struct BenchLogo {
    std::shared_ptr<const LogoMesh> mesh;
    std::shared_ptr<const LogoEnvironment> environment;

    static const BenchLogo& shared() {
        static const BenchLogo& l =
            *new BenchLogo{std::make_shared<const LogoMesh>(*LogoMesh::load(":/logo/logo.obj")),
                           std::make_shared<const LogoEnvironment>(LogoEnvironment::bake())};
        return l;
    }
};

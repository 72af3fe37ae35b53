# The sheet's tests share the pull-request fixture.
target_sources(${exe} PRIVATE "${dir}/../../scm_repo_fixture.cpp" "${dir}/../../scm_repo_fixture.h"
                              "${dir}/../pr_fixture.cpp" "${dir}/../pr_fixture.h")

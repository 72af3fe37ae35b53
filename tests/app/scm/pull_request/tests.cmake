# The pull-request tests run against a bare origin made with the source-control fixture.
target_sources(${exe} PRIVATE "${dir}/../scm_repo_fixture.cpp" "${dir}/../scm_repo_fixture.h")

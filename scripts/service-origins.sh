# Sourced by the release and package scripts: a build for riders names the service it talks to.
# API_BASE_URL and WEB_BASE_URL must be HTTPS origins (plain HTTP only on loopback, for tests
# against the simulator); the build refuses to start without them.
check_service_origin() {
  local name=$1 value=${!1:-}
  if [[ -z $value ]]; then
    echo "$2: name the service: $name=https://… (and the other of API_BASE_URL, WEB_BASE_URL)" >&2
    exit 2
  fi
  if ! [[ $value =~ ^(https://[^/?#@]+|http://(127\.[0-9.]+|localhost|\[::1\])(:[0-9]+)?)/?$ ]]; then
    echo "$2: $name \"$value\" must be an HTTPS origin (plain HTTP only on loopback)" >&2
    exit 2
  fi
}
check_service_origins() {
  check_service_origin API_BASE_URL "$1"
  check_service_origin WEB_BASE_URL "$1"
}
